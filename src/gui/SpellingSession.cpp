/*
 * Serves spelling dictionaries by language, loading a missing one on a worker thread when it is
 * asked for. Dictionary returns null and starts the load; when the thread ends, onLoaded gives the
 * dictionary the project and skipped words, stores it and emits wordsChanged, on which a caller
 * can ask again. The session's maps and word lists are touched only on its own thread; the worker
 * sees nothing of it but the SLoad.
 */
#include "SpellingSession.h"

#include "Glossary.h"
#include "ProjectWords.h"

#include <QThread>

// Shared by the worker's lambda and the finished handler, so it lives until both are gone; the
// handler reads `dictionary` only after the worker has ended.
struct CSpellingSession::SLoad
{
    QString language;
    SDictionaryFiles files;
    std::unique_ptr<CSpellDictionary> dictionary;
};

CSpellingSession::CSpellingSession(QObject* parent)
    : QObject(parent)
{
}

// A load still running ends first: its dictionary is freed with it.
CSpellingSession::~CSpellingSession()
{
    // Waiting comes before deleting, since a QThread must not be destroyed while it runs.
    for (QThread* thread : qAsConst(loading)) {
        thread->wait();
        delete thread;
    }
}

void CSpellingSession::SetProject(const QString& projectFile)
{
    wordsFile = projectFile.isEmpty() ? QString() : ProjectWordsPath(projectFile);
    QStringList words;
    SFileError error;
    if (!wordsFile.isEmpty() && !ReadProjectWords(wordsFile, &words, &error))
        emit projectWordsUnreadable(error);
    // A glossary that cannot be read is named by the check; its words are then none.
    std::vector<SGlossaryTerm> terms;
    if (!projectFile.isEmpty() && ReadGlossary(GlossaryPath(projectFile), &terms, &error))
        words += GlossaryWords(terms);
    if (words == projectWords)
        return;
    // Hunspell cannot forget a word it was given: the dictionaries load again.
    projectWords = words;
    // This destroys what Dictionary handed out, so callers must not keep its pointers past this
    // call.
    dictionaries.clear();
    emit wordsChanged();
}

CSpellDictionary* CSpellingSession::Dictionary(const QString& language)
{
    const auto loaded = dictionaries.find(language);
    if (loaded != dictionaries.end())
        return loaded->second.get();
    if (language.isEmpty() || loading.contains(language))
        return nullptr;
    // FindDictionary runs once a language, as a search that found nothing is remembered too.
    auto files = found.find(language);
    if (files == found.end())
        files = found.insert(language, FindDictionary(language));
    if (files->IsFound()) {
        StartLoad(language, *files);
    } else if (!told.contains(language)) {
        told.insert(language);
        emit noDictionary(language);
    }
    return nullptr;
}

void CSpellingSession::StartLoad(const QString& language, const SDictionaryFiles& files)
{
    auto load = std::make_shared<SLoad>();
    load->language = language;
    load->files = files;
    QThread* thread = QThread::create(
        [load] { load->dictionary = std::make_unique<CSpellDictionary>(load->language, load->files); });
    loading.insert(language, thread);
    // `this` as the context makes the handler run on the session's thread and drops it once the
    // session is destroyed.
    connect(thread, &QThread::finished, this, [this, load, thread] {
        loading.remove(load->language);
        thread->deleteLater();
        onLoaded(load);
    });
    thread->start(QThread::LowPriority);
}

// The words are given here rather than on the worker, so that a word added
// or skipped while the dictionary loaded is known too.
void CSpellingSession::onLoaded(const std::shared_ptr<SLoad>& load)
{
    load->dictionary->AddKnownWords(projectWords);
    for (const QString& word : qAsConst(ignored))
        load->dictionary->Ignore(word);
    dictionaries[load->language] = std::move(load->dictionary);
    emit wordsChanged();
}

bool CSpellingSession::AddToProject(const QString& word, SFileError* error)
{
    if (wordsFile.isEmpty())
        return Fail(error, QString(),
                    QStringLiteral("словарь проекта лежит рядом с файлом проекта, а проект ещё не сохранён: "
                                   "сохраните его и добавьте слово снова"));
    // The file comes first: when it cannot be written, nothing in memory changes.
    if (!AddProjectWord(wordsFile, word, error))
        return false;
    if (!projectWords.contains(word))
        projectWords << word;
    for (auto& entry : dictionaries)
        entry.second->AddKnownWords({word});
    emit wordsChanged();
    emit wordKnown(word);
    return true;
}

void CSpellingSession::Ignore(const QString& word)
{
    // Kept in the list as well, for dictionaries that load later.
    ignored << word;
    for (auto& entry : dictionaries)
        entry.second->Ignore(word);
    emit wordsChanged();
    emit wordKnown(word);
}
