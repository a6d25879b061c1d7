#include "LimitMarks.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"

#include <QFileInfo>

CLimitMarks::CLimitMarks(CProjectEditor& editor, QObject* parent)
    : QObject(parent)
    , editor(editor)
{
    // The table shows the change of a text or of the project itself; a
    // change of limits only these marks know of.
    connect(&editor, &CProjectEditor::limitsChanged, this, [this] {
        measured.clear();
        emit marksChanged();
    });
    // A moved string may come under another group's limit; a string record
    // freed with its command may come back at the same address.
    connect(&editor, &CProjectEditor::stringsMoved, this, [this] { measured.clear(); });
    connect(&editor, &CProjectEditor::stringsInserted, this, [this] { measured.clear(); });
    connect(&editor, &CProjectEditor::projectReplaced, this, [this] { measured.clear(); });
}

CLimitMarks::~CLimitMarks() = default;

SLengthVerdict CLimitMarks::Measure(const SLengthLimit& limit, const QString& text)
{
    return Lengths().Measure(limit, text);
}

CLengthCheck& CLimitMarks::Lengths()
{
    const QString& project = editor.Store().filePath;
    const QString folder = project.isEmpty() ? QString() : QFileInfo(project).absolutePath();
    if (!lengths || folder != lengthsFolder) {
        lengths = std::make_unique<CLengthCheck>(folder);
        lengthsFolder = folder;
        measured.clear();
    }
    return *lengths;
}

bool CLimitMarks::Over(const SGroup* group, const SElement* element, const QString& language,
                       SLengthVerdict* verdict)
{
    const SLengthLimit* limit = LengthLimitOf(group, element);
    if (!limit)
        return false;
    // A text is measured again only when it changed since.
    const QString& text = element->texts.value(language);
    // First: a project saved into another folder forgets what was measured.
    CLengthCheck& check = Lengths();
    SMeasured& known = measured[element][language];
    if (!known.measured || known.text != text) {
        known.verdict = check.Measure(*limit, text);
        known.text = text;
        known.measured = true;
    }
    if (verdict)
        *verdict = known.verdict;
    return !known.verdict.fits;
}

