/*
 * Shows, for the current row of the table, how the reference text changed and what the check
 * engine says about the translation in the pane. SetLanguage picks the field to listen to; Show
 * then rebuilds both labels from the current string. Row changes and model resets call Show at
 * once, while typing and data changes go through one timer, so a burst of them costs a single
 * check. The check runs on a temporary project, which leaves the stored string untouched.
 */
#include "TranslationAids.h"

#include "CDataStorage.h"
#include "EditorPane.h"
#include "ItemData.h"
#include "ProjectCheck.h"
#include "StringTableModel.h"
#include "TextDiff.h"
#include "TextEdit.h"
#include "Tints.h"

#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString Marked(const QString& text, const QVector<bool>& marks, const QString& style)
{
    QString html;
    bool open = false;
    for (int i = 0; i < text.size(); ++i) {
        // A tag is written only where the mark flips: "abc" with only b and c marked gives a, an
        // opening tag, bc and a closing tag. An index past the end of `marks` reads as unmarked.
        if (marks.value(i) != open) {
            html += open ? QStringLiteral("</span>") : QStringLiteral("<span style=\"%1\">").arg(style);
            open = !open;
        }
        // Escaped one character at a time, so that `i` still counts in the raw text the marks were
        // made for.
        html += text.mid(i, 1).toHtmlEscaped();
    }
    if (open)
        html += QStringLiteral("</span>");
    return html.replace(QLatin1Char('\n'), QStringLiteral("↵<br>"));
}

// The problems of the string with `typed` as its text of `language`: the
// check engine on a project of that one string, in the project's languages.
ProblemList CheckTyped(const CDataStorage& store, const SElement& element, const QString& language,
                       const QString& typed)
{
    CDataStorage one;
    one.languages = store.languages;
    one.rootGroup = new SGroup;
    // The typed text goes into a copy, since `element` belongs to the project and typing must not
    // change it before a commit.
    auto* copy = new SElement(element);
    copy->texts.insert(language, typed);
    one.rootGroup->elements.append(copy);
    one.allElements.append(copy);
    ProblemList found;
    // Problems not tied to the string are dropped. In those returned, `element` points to the copy
    // and not to the project's string.
    for (const SProblem& problem : CProjectCheck(one).Run())
        if (problem.element == copy)
            found.append(problem);
    return found;
}

} // namespace

QString MarkedChange(const QString& before, const QString& after)
{
    const STextDiff diff = DiffTexts(before, after);
    const QString removed = QStringLiteral("background-color: %1; text-decoration: line-through;")
                                .arg(TintBehind(ETint::Removed).name());
    const QString inserted = QStringLiteral("background-color: %1; text-decoration: underline;")
                                 .arg(TintBehind(ETint::Inserted).name());
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls a "%2" inside the first text would be taken for a place.
    return QStringLiteral("Образец изменён. Было: %1<br>Стало: %2")
        .arg(Marked(before, diff.removed, removed), Marked(after, diff.inserted, inserted));
}

CTranslationAids::CTranslationAids(QTableView* table, CEditorPane* pane, const CDataStorage& store, QWidget* parent)
    : QWidget(parent)
    , table(table)
    , pane(pane)
    , store(store)
    , change(new QLabel)
    , problems(new QLabel)
    , pause(new QTimer(this))
{
    change->setObjectName(QStringLiteral("sourceChange"));
    problems->setObjectName(QStringLiteral("typedProblems"));
    change->setAccessibleName(QStringLiteral("Изменение образца"));
    problems->setAccessibleName(QStringLiteral("Проблемы строки"));
    for (QLabel* label : {change, problems}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // The labels were made without a parent; adding them to this layout makes the widget their
    // owner.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(change);
    layout->addWidget(problems);
    // The check runs after a pause in typing, not at every key.
    pause->setSingleShot(true);
    // Starting a running timer restarts it, so Show() comes 150 ms after the last key or data
    // change.
    pause->setInterval(150);
    connect(pause, &QTimer::timeout, this, &CTranslationAids::Show);
    // The table must have its model before this constructor runs: these connections go to the
    // model and selection model it has now.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CTranslationAids::Show);
    connect(table->model(), &QAbstractItemModel::dataChanged, pause, qOverload<>(&QTimer::start));
    connect(table->model(), &QAbstractItemModel::modelReset, this, &CTranslationAids::Show);
    hide();
}

void CTranslationAids::SetLanguage(const QString& code)
{
    language = code;
    // Without this, the field left behind would go on starting the timer, and choosing the same
    // field again would connect it twice. `target` is a QPointer, so a field deleted meanwhile
    // reads as null here and in Show().
    if (target)
        target->disconnect(pause);
    target = language.isEmpty() ? nullptr : pane->TextField(1);
    if (target)
        connect(target, &CTextEdit::textChanged, pause, qOverload<>(&QTimer::start));
    setVisible(!language.isEmpty());
    Show();
}

void CTranslationAids::Show()
{
    const QModelIndex current = table->currentIndex();
    const SElement* element = current.isValid() ? ElementOf(current.data(Qt::UserRole)) : nullptr;
    if (language.isEmpty() || !element || !target) {
        change->clear();
        problems->clear();
        change->hide();
        return;
    }
    const STextExtra* extra = TextExtraOf(element, language);
    // All three conditions guard the dereferences below: MarkedChange() is called only when an old
    // reference is there to compare with the first language's text.
    const bool review = TextStateOf(element, language) == ETextState::NeedsReview && extra && extra->oldSource;
    change->setVisible(review);
    change->setText(review ? MarkedChange(*extra->oldSource, element->texts.value(store.languages.value(0)))
                           : QString());
    QStringList lines;
    // Reads the field and not the store, so text not yet committed is checked too. The message is
    // escaped because the label shows rich text.
    for (const SProblem& problem : CheckTyped(store, *element, language, target->Text()))
        lines << QStringLiteral("<b>%1</b>%2: %3")
                     .arg(SeverityName(problem.severity),
                          problem.language.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(problem.language),
                          problem.message.toHtmlEscaped());
    problems->setText(lines.isEmpty() ? QStringLiteral("Проблем нет") : lines.join(QStringLiteral("<br>")));
}
