/*
 * Runs the project check, with spelling on request, and keeps its result in two places: the model
 * behind the table and `cells`, which other views read. RunCheck builds both from scratch; edits
 * reported through Follow reach ReplaceProblemsOf, which renews one string in both. `check` is the
 * state everything hangs on: while it is null no check has been run or the last one was dropped,
 * and the edit handlers return at once. `spelling` is likewise null while spelling is off. Changes
 * to the problems end with cellProblemsChanged, so the two copies must be up to date before it is
 * emitted.
 */
#include "ProblemsDock.h"

#include "CDataStorage.h"
#include "CheckReport.h"
#include "GroupWalk.h"
#include "ProblemListModel.h"
#include "ProjectCheck.h"
#include "ProjectEditor.h"
#include "ProjectWords.h"
#include "SpellingCheck.h"
#include "SpellingSession.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

CProblemsDock::CProblemsDock(CDataStorage* store, QWidget* parent)
    : QDockWidget(QStringLiteral("Проблемы"), parent)
    , store(store)
{
    // QMainWindow::saveState and restoreState recognise a dock by its object name, so changing
    // this name would lose a saved position.
    setObjectName(QStringLiteral("problemsDock"));
    setAccessibleName(QStringLiteral("Проблемы"));
    // Widgets created here without a parent get one when they are added to the layout or by
    // setWidget, and are freed with the dock.
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* bar = new QHBoxLayout;
    reference = new QComboBox;
    reference->setToolTip(QStringLiteral("Язык, с текстами которого сверяются остальные"));
    severity = new QComboBox;
    // The item data is what ApplyFilter reads; -1 stands for no severity filter, so the rows may
    // be reordered freely.
    severity->addItem(QStringLiteral("Все"), -1);
    severity->addItem(QStringLiteral("Ошибки"), int(ESeverity::Error));
    severity->addItem(QStringLiteral("Предупреждения"), int(ESeverity::Warning));
    severity->addItem(QStringLiteral("Замечания"), int(ESeverity::Note));
    language = new QComboBox;
    spellingChoice = new QComboBox;
    // Here the row number itself carries the meaning: 0 is off, 1 is on, 2 shows spelling notes
    // alone. RunSpelling, ApplyFilter and the handler below compare these indexes, so the order
    // must stay.
    spellingChoice->addItem(QStringLiteral("Без орфографии"));
    spellingChoice->addItem(QStringLiteral("С орфографией"));
    spellingChoice->addItem(QStringLiteral("Только орфография"));
    spellingChoice->setToolTip(QStringLiteral("Слова, которых нет в словаре Hunspell языка и в словаре проекта"));
    auto* run = new QPushButton(QStringLiteral("Проверить"));
    summary = new QLabel;
    bar->addWidget(new QLabel(QStringLiteral("Исходный язык:")));
    bar->addWidget(reference);
    bar->addWidget(new QLabel(QStringLiteral("Показать:")));
    bar->addWidget(severity);
    bar->addWidget(language);
    bar->addWidget(spellingChoice);
    bar->addWidget(run);
    bar->addWidget(summary, 1);
    layout->addLayout(bar);

    model = new CProblemListModel(this);
    view = new QTableView;
    view->setModel(model);
    // One line a problem at a fixed height: no row is ever measured, so
    // 100,000 problems scroll as fast as ten.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setColumnWidth(CProblemListModel::SeverityColumn,
                         view->fontMetrics().horizontalAdvance(SeverityName(ESeverity::Warning)) + 16);
    view->setColumnWidth(CProblemListModel::GroupColumn, 220);
    view->setColumnWidth(CProblemListModel::KeyColumn, 160);
    view->setColumnWidth(CProblemListModel::LanguageColumn, 50);
    layout->addWidget(view);
    setWidget(body);

    connect(run, &QPushButton::clicked, this, &CProblemsDock::RunCheck);
    // Remembers the user's own choice even before the first check. FillLanguageChoices blocks this
    // signal, otherwise a refill that falls back to the first language would overwrite the wish.
    connect(reference, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        wantedReference = reference->currentText();
        if (check)
            RunCheck();
    });
    connect(severity, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CProblemsDock::ApplyFilter);
    connect(language, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CProblemsDock::ApplyFilter);
    // Spelling loads a dictionary per language: it runs only when asked for.
    connect(spellingChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int chosen) {
        // A new run is needed only when spelling goes on or off. From 0 to 1, `spelling` is still
        // null, so the check runs; from 1 to 2 it exists already and filtering is enough; from 2
        // to 0 the run removes the notes.
        if (check && (chosen > 0) != bool(spelling))
            RunCheck();
        else
            ApplyFilter();
    });
    // A double click, or Enter, as the platform activates an item.
    connect(view, &QTableView::activated, this, &CProblemsDock::onActivated);
    FillLanguageChoices();
    ShowSummary();
}

// Defined here, where CProjectCheck and CSpellingCheck are complete types, because the unique_ptr
// members must be able to delete them.
CProblemsDock::~CProblemsDock() = default;

// Both lists follow the project's languages; a choice that is still there stays.
void CProblemsDock::FillLanguageChoices()
{
    // Both choices are read before the lists are cleared. For example, with "de" wanted and a
    // project of "ru" and "en", the reference box falls back to "ru", but wantedReference stays
    // "de" and is selected again once a project lists it.
    const QString chosenReference = ChosenReference();
    const QString chosenLanguage = language->currentData().toString();
    QStringList codes;
    for (const QString& code : qAsConst(store->languages))
        if (!codes.contains(code))
            codes << code;
    // Clearing and filling would emit currentIndexChanged and could start a check from inside
    // RunCheck, which calls this method itself.
    const QSignalBlocker referenceBlocker(reference);
    const QSignalBlocker languageBlocker(language);
    reference->clear();
    reference->addItems(codes);
    reference->setCurrentIndex(std::max(0, codes.indexOf(chosenReference)));
    language->clear();
    language->addItem(QStringLiteral("Все языки"), QString());
    for (const QString& code : qAsConst(codes))
        language->addItem(code, code);
    // findData gives -1 for a language that is gone, and max turns that into row 0, all languages.
    language->setCurrentIndex(std::max(0, language->findData(chosenLanguage)));
}

QString CProblemsDock::ChosenReference() const
{
    return wantedReference.isEmpty() ? reference->currentText() : wantedReference;
}

void CProblemsDock::ChooseReference(const QString& code)
{
    // The wish is stored even when the code is not listed. When it is listed and differs from the
    // current row, setCurrentIndex fires the handler, which repeats an existing check.
    wantedReference = code;
    const int listed = reference->findText(code);
    if (listed >= 0)
        reference->setCurrentIndex(listed);
}

void CProblemsDock::RunCheck()
{
    // The order matters: the language list is refreshed before the reference is read from it, the
    // glossary is set before Run, and its words are ready before RunSpelling uses them. `cells`
    // takes the problems before they are moved into the model.
    FillLanguageChoices();
    check = std::make_unique<CProjectCheck>(*store, reference->currentText());
    ReadGlossaryFor(check.get());
    ProblemList problems = check->Run();
    check->IndexForEdits();
    RunSpelling(&problems);
    cells.Set(problems);
    model->SetProblems(*store, std::move(problems));
    ApplyFilter();
    emit cellProblemsChanged(nullptr);
}

// The glossary beside the project file; one that cannot be read is named in
// the summary and the check runs without it.
void CProblemsDock::ReadGlossaryFor(CProjectCheck* projectCheck)
{
    // An unsaved project has no path to look beside, so it is checked without glossary terms and
    // without an error. The words are collected before `terms` is moved away.
    glossaryError.clear();
    std::vector<SGlossaryTerm> terms;
    SFileError error;
    if (!store->filePath.isEmpty() && !ReadGlossary(GlossaryPath(store->filePath), &terms, &error))
        glossaryError = error.ToText();
    glossaryWords = GlossaryWords(terms);
    projectCheck->SetGlossary(std::move(terms));
}

void CProblemsDock::RunSpelling(ProblemList* problems)
{
    // The old spelling check and its error go first, so that choosing no spelling leaves
    // `spelling` null and the summary free of a stale message. Otherwise the known words are
    // joined from the project dictionary, the glossary and the words skipped in text fields, and
    // the notes are merged into the caller's list.
    spelling.reset();
    wordsError.clear();
    if (spellingChoice->currentIndex() == 0)
        return;
    QStringList words;
    SFileError error;
    if (!store->filePath.isEmpty() && !ReadProjectWords(ProjectWordsPath(store->filePath), &words, &error))
        wordsError = error.ToText();
    words += glossaryWords;
    if (fieldSpelling)
        words += fieldSpelling->IgnoredWords();
    spelling = std::make_unique<CSpellingCheck>(*store, words);
    MergeSpelling(*store, problems, spelling->Run(false));
}

void CProblemsDock::FollowSpelling(CSpellingSession* session)
{
    // The session is not owned. Its pointer is used again by each later run with spelling, so it
    // must live as long as such runs can happen.
    fieldSpelling = session;
    connect(session, &CSpellingSession::wordKnown, this, &CProblemsDock::WordKnown);
}

// A known word may take more notes with it than its own spelling: a
// project word "eldrin" is right as "Eldrin" too.
void CProblemsDock::WordKnown(const QString& word)
{
    // With spelling off there are no notes to take out; a later run collects the known words anew.
    if (!spelling)
        return;
    spelling->AddKnownWords({word});
    ProblemList kept = model->Problems();
    // remove_if keeps the order of what remains, so the list is still in walk order when it goes
    // back to the model. Problems of other kinds, and spelling notes without an element, stay.
    const auto known = std::remove_if(kept.begin(), kept.end(), [this](const SProblem& problem) {
        return problem.kind == EProblemKind::Spelling && problem.element
               && spelling->Knows(problem.language, problem.word);
    });
    if (known == kept.end())
        return;
    kept.erase(known, kept.end());
    cells.Set(kept);
    model->SetProblems(*store, std::move(kept));
    ApplyFilter();
    emit cellProblemsChanged(nullptr);
}

void CProblemsDock::ApplyFilter()
{
    // For -1 the model gets a null pointer and `chosen` is never read; its 0 only keeps the cast
    // valid.
    const int wanted = severity->currentData().toInt();
    const ESeverity chosen = ESeverity(wanted < 0 ? 0 : wanted);
    model->SetFilter(wanted < 0 ? nullptr : &chosen, language->currentData().toString(),
                     spellingChoice->currentIndex() == 2);
    ShowSummary();
}

void CProblemsDock::ShowSummary()
{
    if (!check) {
        summary->setText(QStringLiteral("Проверка не запускалась (F7)"));
        return;
    }
    // Counts cover the whole check, not just the filtered rows. With 12 problems and 3 passing the
    // filter, the summary counts 12 and adds that 3 are shown; when all pass, nothing is added.
    SProblemCounts counts;
    for (const SProblem& problem : model->Problems())
        counts.Add(problem.severity);
    QString text = CProblemReport::Summary(counts);
    if (model->rowCount() != counts.Total())
        text += QStringLiteral(" Показано: %1.").arg(model->rowCount());
    if (!wordsError.isEmpty())
        text += QLatin1Char(' ') + wordsError;
    if (!glossaryError.isEmpty())
        text += QLatin1Char(' ') + glossaryError;
    summary->setText(text);
}

void CProblemsDock::ReplaceProblemsOf(const SGroup* group, const SElement* element)
{
    // Callers make sure `check` exists. The spelling notes must be added before the replacement,
    // since the string's old problems of both kinds are swapped for `fresh` as a whole.
    ProblemList fresh = check->CheckString(group, element);
    if (spelling)
        fresh += spelling->CheckString(group, element);
    model->ReplaceStringProblems(group, element, fresh);
    cells.Replace(element, fresh);
    emit cellProblemsChanged(element);
}

namespace {

// Past this many, the problems list is checked again rather than string by string.
const int stringsForgottenOneByOne = 100;

} // namespace

void CProblemsDock::Follow(const CProjectEditor& editor)
{
    connect(&editor, &CProjectEditor::cellChanged, this, [this](const SEditCell& cell) {
        RecheckString(cell.group, cell.element, cell.field == EStringField::Key);
    });
    connect(&editor, &CProjectEditor::textStatesChanged, this,
            [this](SGroup* group, SElement* element) { RecheckString(group, element, false); });
    // This handler and the next use the same limit from opposite sides, so a removal is handled by
    // one of them: 100 strings are forgotten singly while they still exist, 101 lead to
    // ProjectChanged afterwards.
    connect(&editor, &CProjectEditor::stringsAboutToBeRemoved, this, [this](const SStringList& strings) {
        if (strings.size() <= stringsForgottenOneByOne)
            for (const auto& [group, element] : strings)
                StringRemoved(group, element);
    });
    // After the strings are gone: a shown list is checked again on what is left.
    connect(&editor, &CProjectEditor::stringsRemoved, this, [this](const SStringList& strings) {
        if (strings.size() > stringsForgottenOneByOne)
            ProjectChanged();
    });
    connect(&editor, &CProjectEditor::stringsInserted, this, &CProblemsDock::ProjectChanged);
    connect(&editor, &CProjectEditor::groupInserted, this, &CProblemsDock::GroupsChanged);
    connect(&editor, &CProjectEditor::groupRenamed, this, &CProblemsDock::GroupsChanged);
    connect(&editor, &CProjectEditor::groupNamesChanged, this, &CProblemsDock::GroupsChanged);
    connect(&editor, &CProjectEditor::groupRemoved, this, [this](SGroup* group) { GroupRemoved(group); });
    // The braced list needs one common pointer type, so a signal with other parameters has to be
    // connected separately.
    for (auto signal : {&CProjectEditor::languagesChanged, &CProjectEditor::textsChanged,
                        &CProjectEditor::limitsChanged, &CProjectEditor::projectReplaced})
        connect(&editor, signal, this, &CProblemsDock::ProjectChanged);
}

void CProblemsDock::RecheckString(const SGroup* group, const SElement* element, bool keyChanged)
{
    if (!check)
        return;
    // The check learns of the change before any string is checked again. A string found in both
    // lists is simply checked twice, the second result replacing an equal first one.
    CProjectCheck::Places others = keyChanged ? check->KeyChanged(group, element) : CProjectCheck::Places();
    const CProjectCheck::Places alike = check->TextsChanged(element);
    others.insert(others.end(), alike.begin(), alike.end());
    ReplaceProblemsOf(group, element);
    for (const auto& other : others)
        ReplaceProblemsOf(other.first, other.second);
    ShowSummary();
}

void CProblemsDock::StringRemoved(const SGroup* group, const SElement* element)
{
    if (!check)
        return;
    // The string is forgotten first, so that the ones checked again below are no longer compared
    // with it.
    const CProjectCheck::Places others = check->ForgetString(group, element);
    model->ReplaceStringProblems(group, element, ProblemList());
    cells.Replace(element, ProblemList());
    for (const auto& other : others)
        ReplaceProblemsOf(other.first, other.second);
    ShowSummary();
}

void CProblemsDock::GroupRemoved(const SGroup* group)
{
    if (!check)
        return;
    QSet<const SGroup*> removed;
    CProjectCheck::Places others;
    // The walk takes a non-const group, hence the cast; the lambda changes nothing in it. The
    // whole subtree is collected before anything is checked again, because `removed` must be
    // complete for the test below.
    WalkGroupsPreOrder(const_cast<SGroup*>(group), [&](SGroup* inside) {
        removed.insert(inside);
        for (const SElement* element : inside->elements) {
            const CProjectCheck::Places sharing = check->ForgetString(inside, element);
            others.insert(others.end(), sharing.begin(), sharing.end());
            cells.Replace(element, ProblemList());
        }
    });
    model->RemoveGroups(*store, removed);
    // Two strings of the removed subtree may share an identifier: forgetting the first can then
    // name the second, which is about to be freed too. Such places are skipped.
    for (const auto& other : others)
        if (!removed.contains(other.first))
            ReplaceProblemsOf(other.first, other.second);
    ShowSummary();
    emit cellProblemsChanged(nullptr);
}

void CProblemsDock::GroupsChanged()
{
    // Problems stay as they are; only the model's paths and order are renewed.
    if (check)
        model->GroupsChanged(*store);
}

void CProblemsDock::ProjectChanged()
{
    if (!check)
        return;
    // The stored pointers may no longer match the project, so the old result is not kept even for
    // a hidden panel.
    if (isVisible())
        RunCheck();
    else
        Drop();
}

void CProblemsDock::Drop()
{
    // The check is reset before ShowSummary, which then reports that none was run. wantedReference
    // survives for the next one.
    check.reset();
    spelling.reset();
    cells.Clear();
    model->Clear();
    FillLanguageChoices();
    ShowSummary();
    emit cellProblemsChanged(nullptr);
}

void CProblemsDock::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (check)
        Drop();
}

void CProblemsDock::onActivated(const QModelIndex& index)
{
    // A problem without a group has no cell to go to, so activating it does nothing.
    const SProblem* problem = model->ProblemAt(index.row());
    if (!problem || !problem->group)
        return;
    // Copies: going to the cell commits an open edit, which may replace this problem.
    const QString language = problem->language;
    emit problemActivated(problem->group, problem->element, language);
}
