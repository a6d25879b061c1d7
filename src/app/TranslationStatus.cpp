/*
 * Keeps a line of translation progress per language in a label. Follow ties it to the editor's
 * signals: a string's share is taken out before a change and counted again after it, while changes
 * to languages, to many texts or to the whole project recount everything. Each update ends in
 * Show, which rebuilds the parts and lets Fit choose how many of them the parent's width allows.
 * Follow itself counts nothing, so strings already in the store enter through Recount.
 */
#include "TranslationStatus.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"

#include <QResizeEvent>
#include <QStringList>

namespace {

const QString gap = QStringLiteral("   ");
const QString tip = QStringLiteral("Строк, переведённых или утверждённых, из строк с идентификатором, по языкам");

QString Rest(int count)
{
    return QStringLiteral("… ещё %1").arg(count);
}

} // namespace

CTranslationStatus::CTranslationStatus(QWidget* parent)
    : QLabel(parent)
{
    setToolTip(tip);
    setAccessibleName(QStringLiteral("Переведено по языкам"));
}

void CTranslationStatus::Follow(const CProjectEditor& editor)
{
    // Forget() has to run while the string still holds its old value, and Count() once it holds
    // the new one; with either half missing the totals would drift.
    connect(&editor, &CProjectEditor::cellAboutToChange, this, [this](const SEditCell& cell) { Forget(*cell.element); });
    connect(&editor, &CProjectEditor::cellChanged, this, [this](const SEditCell& cell) {
        Count(*cell.element);
        Show();
    });
    connect(&editor, &CProjectEditor::textStatesAboutToChange, this,
            [this](const SElement* element) { Forget(*element); });
    connect(&editor, &CProjectEditor::textStatesChanged, this, [this](SGroup*, SElement* element) {
        Count(*element);
        Show();
    });
    // A string made plural or single, or a form of it, moves its share too.
    connect(&editor, &CProjectEditor::formsAboutToChange, this,
            [this](const SElement* element) { Forget(*element); });
    connect(&editor, &CProjectEditor::formsChanged, this, [this](SGroup*, SElement* element) {
        Count(*element);
        Show();
    });
    // The label is laid out once per change, not once per string: shaping
    // its text costs a tenth of a millisecond, a group holds thousands.
    connect(&editor, &CProjectEditor::stringsAboutToBeRemoved, this, [this](const SStringList& strings) {
        for (const auto& string : strings)
            Forget(*string.second);
    });
    // The shares were already taken out while the strings were still in place, so only the display
    // is left to update.
    connect(&editor, &CProjectEditor::stringsRemoved, this, &CTranslationStatus::Show);
    connect(&editor, &CProjectEditor::stringsInserted, this, [this](const SStringList& strings) {
        for (const auto& string : strings)
            Count(*string.second);
        Show();
    });
    // The lambdas keep this pointer and read the store when a signal comes, so they count its
    // contents of that moment.
    const CDataStorage* store = &editor.Store();
    for (auto signal : {&CProjectEditor::languagesChanged, &CProjectEditor::textsChanged,
                        &CProjectEditor::projectReplaced})
        connect(&editor, signal, this, [this, store] { Recount(*store); });
}

void CTranslationStatus::Recount(const CDataStorage& store)
{
    progress.Recount(store);
    Show();
}

void CTranslationStatus::Forget(const SElement& element)
{
    progress.Forget(element);
}

void CTranslationStatus::Count(const SElement& element)
{
    progress.Count(element);
}

void CTranslationStatus::Show()
{
    parts.clear();
    for (const SLanguageProgress& language : progress.Languages())
        parts << language.Text();
    // The tooltip and the accessible description list every language, including those Fit() leaves
    // out of the label.
    setToolTip(tip + QStringLiteral(":\n") + parts.join(QLatin1Char('\n')));
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
    Fit();
}

// Measured from the parent, since the label's own width may depend on the text being chosen. A bar
// 1000 wide gives 750.
int CTranslationStatus::Room() const
{
    const QWidget* bar = parentWidget();
    return bar ? bar->width() * 3 / 4 : width();
}

void CTranslationStatus::Fit()
{
    const QFontMetrics metrics = fontMetrics();
    const int room = Room();
    const QString whole = parts.join(gap);
    if (metrics.horizontalAdvance(whole) <= room) {
        setText(whole);
        return;
    }
    // The whole line did not fit, so the search starts with one language fewer and stops at the
    // longest start that fits along with its count of the rest: of four languages with room for
    // two, two are shown, followed by "… ещё 2". If not even one fits, the count of all stands
    // alone. With no languages the empty line has already fitted above.
    int shown = parts.size() - 1;
    for (; shown > 0; --shown) {
        const QString text = QStringList(parts.mid(0, shown)).join(gap) + gap + Rest(parts.size() - shown);
        if (metrics.horizontalAdvance(text) <= room)
            break;
    }
    setText(shown > 0 ? QStringList(parts.mid(0, shown)).join(gap) + gap + Rest(parts.size() - shown)
                      : Rest(parts.size()));
}

// The status bar it sits in decides the room; it is known only once the label is placed.
bool CTranslationStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        Fit();
    // The resize is only observed; the base class's answer lets the event go on to the parent.
    return QLabel::eventFilter(watched, event);
}

void CTranslationStatus::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Placing the label in a bar changes its parent, and from then on the new parent's resizes
    // reach eventFilter().
    if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
}
