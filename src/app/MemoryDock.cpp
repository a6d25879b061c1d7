/*
 * Suggests translations for the current string from a memory built out of the project and the
 * files listed in the settings. Rebuild marks the memory stale, and the building waits until the
 * dock is visible or an exact fill needs it. Show stores the current string and language,
 * ShowMatches looks up and lists suggestions, and Apply writes one back through the editor. Edited
 * translations join the memory as they are made; entries the project no longer bears out stay in
 * it but are filtered out at display.
 */
#include "MemoryDock.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "MemoryFiles.h"
#include "Pretranslation.h"
#include "ProjectEditor.h"
#include "Prompt.h"
#include "TextDiff.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString kFilesKey = QStringLiteral("memory/files");

// The source with the characters that differ from the string's marked.
QString MarkedSource(const QString& ours, const QString& theirs)
{
    const STextDiff diff = DiffTexts(ours, theirs);
    QString html;
    bool open = false;
    for (int i = 0; i < theirs.size(); ++i) {
        // A tag is written where the flag changes, not per character: flags 0, 1, 1, 0 open one
        // span before index 1 and close it before index 3.
        if (diff.inserted.value(i) != open) {
            html += open ? QStringLiteral("</span>") : QStringLiteral("<span style=\"background:#ffd27f\">");
            open = !open;
        }
        // Escaping is done per character after the comparison, so the flags still line up with the
        // raw text.
        html += QString(theirs[i]).toHtmlEscaped();
    }
    // Closes a marked run that reaches the end of the text, where no further change of flag would
    // do it.
    if (open)
        html += QStringLiteral("</span>");
    return html;
}

QString OriginName(const SMemoryMatch& match)
{
    return match.context.isEmpty() ? match.origin : match.origin + QStringLiteral(": ") + match.context;
}

} // namespace

CMemoryDock::CMemoryDock(CProjectEditor& editor, QWidget* parent)
    : QDockWidget(QStringLiteral("Память переводов"), parent), editor(editor)
{
    setObjectName(QStringLiteral("memoryDock"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    summary = new QLabel;
    summary->setWordWrap(true);
    list = new QListWidget;
    list->setAccessibleName(QStringLiteral("Совпадения из памяти переводов"));
    layout->addWidget(summary);
    layout->addWidget(list);
    setWidget(body);
    // Two handlers listen to cellChanged: this one feeds new texts into the memory, the next notes
    // changed keys. Text edits need no re-index, because StillInProject reads the texts live.
    connect(&editor, &CProjectEditor::cellChanged, this, [this](const SEditCell& cell) {
        if (cell.field == EStringField::Text)
            AddEdited(cell.element, cell.language);
    });
    connect(&editor, &CProjectEditor::cellChanged, this, [this](const SEditCell& cell) {
        keysStale = keysStale || cell.field == EStringField::Key;
    });
    // The index by key holds raw element pointers. Without this, a lookup after a removal could
    // follow a pointer to a deleted string.
    for (auto signal : {&CProjectEditor::stringsInserted, &CProjectEditor::stringsRemoved})
        connect(&editor, signal, this, [this] { keysStale = true; });
    // Catches up on a build put off while the dock was hidden, then lists matches for the string
    // stored meanwhile by Show.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && memoryStale) {
            BuildWhenStale();
            ShowMatches();
        }
    });
    // Rows count from 0, while Apply takes the shown number, which starts at 1.
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Apply(list->row(item) + 1); });
}

QStringList CMemoryDock::Files()
{
    return QSettings().value(kFilesKey).toStringList();
}

void CMemoryDock::SetFiles(const QStringList& files)
{
    QSettings().setValue(kFilesKey, files);
}

void CMemoryDock::Rebuild()
{
    // The pointers belong to the project being replaced, so they are dropped first. With no
    // element, ShowMatches lists nothing until Show is called again.
    group = nullptr;
    element = nullptr;
    matches.clear();
    memoryStale = true;
    if (isVisible())
        BuildWhenStale();
    ShowMatches();
}

void CMemoryDock::BuildWhenStale()
{
    if (!memoryStale)
        return;
    memoryStale = false;
    unreadable.clear();
    SFileError error;
    memory.Open(QString(), &error);
    const CDataStorage& store = editor.Store();
    // Kept in a field because AddEdited and StillInProject must use the very name the project's
    // entries were stored under, even if the store's path changes before the next build.
    projectOrigin = store.filePath.isEmpty() ? QStringLiteral("проект") : QFileInfo(store.filePath).fileName();
    keysStale = true;
    AddProjectToMemory(memory, store, projectOrigin);
    // A file that cannot be read is noted for the summary and the rest are still added.
    for (const QString& file : Files())
        if (!AddMemoryFile(memory, file, &error))
            unreadable << error.ToText();
}

// A translation typed in joins the memory at once; the older one stays, and
// the lookup names each pair of source and translation once.
void CMemoryDock::AddEdited(SElement* edited, const QString& code)
{
    const CDataStorage& store = editor.Store();
    const QString reference = store.languages.value(0);
    const QString text = edited->texts.value(code);
    // A stale memory is skipped because the coming build reads the project anyway. The reference
    // language is the source side, so an edit there makes no pair by itself; texts awaiting review
    // are kept out until they are accepted.
    if (memoryStale || code == reference || text.isEmpty() || edited->texts.value(reference).isEmpty()
        || TextStateOf(edited, code) == ETextState::NeedsReview)
        return;
    STmxUnit unit{edited->key, reference, edited->texts.value(reference), {{code, text}}};
    memory.Begin(projectOrigin);
    memory.Add(unit);
    memory.Commit(nullptr);
}

// Filters superseded project entries. If the string with key A changes from "x" to "y", the memory
// holds both pairs, but only "y" equals the current text. Entries from other origins pass
// unchecked.
bool CMemoryDock::StillInProject(const SMemoryMatch& match)
{
    if (match.origin != projectOrigin)
        return true;
    const CDataStorage& store = editor.Store();
    // Rebuilt on the first check after a change, so a series of edits costs one pass over the
    // strings.
    if (keysStale) {
        byKey.clear();
        for (const SElement* each : qAsConst(store.allElements))
            byKey[each->key].append(each);
        keysStale = false;
    }
    const QString reference = store.languages.value(0);
    // Several strings may share a key; one that still has both texts and is not awaiting review is
    // enough.
    for (const SElement* each : byKey.value(match.context))
        if (each->texts.value(reference) == match.source && each->texts.value(language) == match.target
            && TextStateOf(each, language) != ETextState::NeedsReview)
            return true;
    return false;
}

void CMemoryDock::Show(SGroup* shownGroup, SElement* shownElement, const QString& shownLanguage)
{
    group = shownGroup;
    element = shownElement;
    language = shownLanguage;
    if (isVisible())
        BuildWhenStale();
    ShowMatches();
}

void CMemoryDock::ShowMatches()
{
    list->clear();
    matches.clear();
    const QString reference = editor.Store().languages.value(0);
    const QString source = element ? element->texts.value(reference) : QString();
    if (!memoryStale && !source.isEmpty() && !language.isEmpty() && language != reference) {
        // Asks for three times the number shown, since the filter below removes some: to show 5,
        // it fetches up to 15. A full match with a different translation is kept.
        matches = memory.Lookup(source, reference, language, leastScore, 3 * shownMatches);
        // The string's own translation is no suggestion for itself.
        matches.erase(std::remove_if(matches.begin(), matches.end(),
                                     [&](const SMemoryMatch& match) {
                                         return (match.score == 100 && match.target == element->texts.value(language))
                                             || !StillInProject(match);
                                     }),
                      matches.end());
        if (matches.size() > size_t(shownMatches))
            matches.resize(size_t(shownMatches));
    }
    for (size_t i = 0; i < matches.size(); ++i) {
        const SMemoryMatch& match = matches[i];
        // The texts go into one multi-argument arg call, which replaces all places in a single
        // pass; chained calls would take a "%4" inside a source text for a placeholder.
        auto* label = new QLabel(QStringLiteral("<b>Ctrl+%1 · %2 %</b> %3<br>→ %4 <i>(%5)</i>")
                                     .arg(i + 1)
                                     .arg(match.score)
                                     .arg(MarkedSource(source, match.source), match.target.toHtmlEscaped(),
                                          OriginName(match).toHtmlEscaped()));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        auto* item = new QListWidgetItem(list);
        item->setToolTip(match.target);
        // The list does not size an item by its widget, so the label's height is given explicitly.
        item->setSizeHint(label->sizeHint());
        list->setItemWidget(item, label);
    }
    QString text = element && matches.empty() ? QStringLiteral("Нет похожих переводов (от %1 %)").arg(leastScore)
                                              : QString();
    // Parts are joined with leading spaces, and the final trim removes the one left when the first
    // part is empty.
    text += QStringLiteral(" В памяти переводов: %1.").arg(memory.Size());
    for (const QString& reason : qAsConst(unreadable))
        text += QStringLiteral(" Не прочитан файл: %1").arg(reason);
    summary->setText(text.trimmed());
}

bool CMemoryDock::Apply(int number)
{
    // Covers shortcuts pressed with no current string or with a number past the last match, such
    // as 4 when three are listed.
    if (!element || number < 1 || number > int(matches.size()))
        return false;
    editor.EditCell(group, element, EStringField::Text, language, matches[size_t(number - 1)].target);
    ShowMatches();
    return true;
}

int CMemoryDock::FillExact(QObject* parent)
{
    const QString reference = editor.Store().languages.value(0);
    if (language.isEmpty() || language == reference) {
        CPrompt::Current().Message(parent, CPrompt::Kind::Information, QStringLiteral("Заполнить точные совпадения"),
                                   QStringLiteral("Выберите столбец языка перевода."), CPrompt::Ok);
        return 0;
    }
    // The command also works with the dock hidden, when the build may still be pending.
    BuildWhenStale();
    const SPretranslationPlan plan = PlanPretranslation(editor.Store(), memory, language, 100);
    if (plan.fills.empty()) {
        CPrompt::Current().Message(parent, CPrompt::Kind::Information, QStringLiteral("Заполнить точные совпадения"),
                                   QStringLiteral("Для пустых текстов языка «%1» в памяти переводов нет тех же "
                                                  "исходных текстов.").arg(language),
                                   CPrompt::Ok);
        return 0;
    }
    // A missing origin starts at 0, and the map sorts by name: three fills from a.tmx and two from
    // b.tmx read "a.tmx: 3, b.tmx: 2" in the question.
    QMap<QString, int> byOrigin;
    for (const SPretranslation& fill : plan.fills)
        ++byOrigin[fill.origin];
    QStringList origins;
    for (auto origin = byOrigin.cbegin(); origin != byOrigin.cend(); ++origin)
        origins << QStringLiteral("%1: %2").arg(origin.key()).arg(origin.value());
    const CPrompt::Button answer = CPrompt::Current().Message(
        parent, CPrompt::Kind::Question, QStringLiteral("Заполнить точные совпадения"),
        QStringLiteral("Заполнить %1 пустых текстов языка «%2» переводами тех же исходных текстов (%3)? "
                       "Они будут отмечены «требует проверки»; без совпадения останется %4.")
            .arg(plan.fills.size())
            .arg(language, origins.join(QStringLiteral(", ")))
            .arg(plan.withoutMatch),
        CPrompt::Yes | CPrompt::No, CPrompt::No);
    if (answer != CPrompt::Yes)
        return 0;
    std::vector<CProjectEditor::SFilledText> texts;
    for (const SPretranslation& fill : plan.fills)
        texts.push_back({fill.element, fill.text, PretranslatedExtra(fill, true)});
    // All texts go to the editor in one call under one description, not cell by cell as in Apply.
    editor.FillTexts(language, QStringLiteral("точные совпадения из памяти переводов (%1)").arg(language), texts);
    ShowMatches();
    return int(plan.fills.size());
}

void CMemoryDock::ChooseFiles(QObject* parent)
{
    // The question returns with the updated list after each choice, until it is closed.
    for (;;) {
        const QStringList files = Files();
        const QString listed = files.isEmpty() ? QStringLiteral("Файлов памяти нет: только готовые переводы проекта.")
                                               : QStringLiteral("Файлы памяти:\n") + files.join(QLatin1Char('\n'));
        const int choice = CPrompt::Current().Choose(
            parent, CPrompt::Kind::Question, QStringLiteral("Память переводов"), listed,
            {QStringLiteral("Добавить файл…"), QStringLiteral("Убрать все файлы"), QStringLiteral("Закрыть")});
        if (choice == 0) {
            const QString file = CPrompt::Current().OpenFileName(
                parent, QStringLiteral("Добавить память переводов"),
                QStringLiteral("Память переводов (*.tmx *.zes);;Все файлы (*)"));
            // A cancelled dialog or a file already listed changes nothing, so the rebuild is
            // skipped.
            if (file.isEmpty() || files.contains(file))
                continue;
            SetFiles(files + QStringList{file});
        } else if (choice == 1) {
            SetFiles({});
        } else {
            break;
        }
        // Rebuild forgets the current string, so the caller has to call Show afterwards to get
        // suggestions back.
        Rebuild();
    }
}
