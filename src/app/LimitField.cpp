/*
 * Edits one string's own length limit in a text line, with the reason for a refused text below it.
 * Show fills the line and remembers the group and string; Commit parses the line and hands the
 * limit to the editor for that pair. The line's modified flag ties them together: it tells typed
 * text from text that Show has set.
 */
#include "LimitField.h"
#include "Tints.h"

#include "LengthLimit.h"
#include "LengthLimitText.h"
#include "ProjectEditor.h"
#include "SElement.h"
#include "SGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CLimitField::CLimitField(CProjectEditor& editor, QWidget* parent)
    : QWidget(parent)
    , editor(editor)
    , line(new QLineEdit)
    , reason(new QLabel)
{
    line->setToolTip(QStringLiteral("Число символов и/или рамка в шрифте игры: «40», «fonts/Main.ttf 16 300x2» "
                                    "(файл относительно проекта, размер, ширинаxстроки в пикселях) или оба "
                                    "через «;». Пусто — ограничение группы."));
    line->setAccessibleName(QStringLiteral("Ограничение длины"));
    reason->setStyleSheet(TintedTextStyle(ETint::Error));
    reason->setWordWrap(true);
    reason->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line);
    layout->addWidget(reason);
    connect(line, &QLineEdit::editingFinished, this, &CLimitField::Commit);
    connect(&editor, &CProjectEditor::limitsChanged, this, [this] { Show(this->group, this->element); });
}

void CLimitField::Show(SGroup* shownGroup, SElement* shownElement)
{
    // Must be worked out before `element` is overwritten below.
    const bool sameString = shownElement && shownElement == element;
    group = shownGroup;
    element = shownElement;
    const SLengthLimit* inherited = group ? LengthLimitOf(group, nullptr) : nullptr;
    line->setPlaceholderText(inherited ? QStringLiteral("группы: %1").arg(LimitAsText(inherited))
                                       : QStringLiteral("нет"));
    // A refresh after limitsChanged must not wipe half-typed text. The placeholder is already up
    // to date by now, and a reason on display stays with its refused text.
    if (sameString && line->isModified())
        return;
    const bool own = element && element->extra && element->extra->limit;
    line->setText(own ? LimitAsText(&*element->extra->limit) : QString());
    line->setModified(false);
    reason->hide();
}

void CLimitField::Commit()
{
    // Enter and the later loss of focus can both end up here; once the first has cleared the flag,
    // the second does nothing.
    if (!line->isModified() || !element)
        return;
    std::optional<SLengthLimit> limit;
    QString why;
    if (!LimitFromText(line->text(), &limit, &why)) {
        reason->setText(why);
        reason->show();
        return;
    }
    // Cleared before the editor is called, so that a limitsChanged during the call lets Show
    // replace the typed text with the stored limit.
    line->setModified(false);
    reason->hide();
    editor.SetLengthLimits({{group, element}}, limit);
}
