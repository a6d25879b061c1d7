#pragma once

#include "FileError.h"
#include "SpellDictionary.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

class QThread;

// The spelling of the fields the user types in, for one run of the editor:
// a Hunspell per language, loaded on a worker thread the first time a field
// of that language asks for it (a load takes 0.1 s to 1 s), which then knows
// the project dictionary beside the project file and the words the user chose
// to skip. Skipped words stay skipped in every language and every project
// until the editor closes; the project dictionary is a file shared in git.
class CSpellingSession : public QObject
{
    Q_OBJECT

public:
    explicit CSpellingSession(QObject* parent = nullptr);
    ~CSpellingSession() override;

    // Reads the dictionary of the project at `projectFile` ("" for one never
    // saved). When its words differ from those read before, the dictionaries
    // are loaded again with them.
    void SetProject(const QString& projectFile);
    // Where "Добавить в словарь проекта" writes; empty without a project file.
    const QString& ProjectWordsFile() const { return wordsFile; }

    // The dictionary of `language` once loaded, else null: while it loads
    // (wordsChanged follows) or when the language has none (noDictionary,
    // once a language).
    CSpellDictionary* Dictionary(const QString& language);
    // Adds `word` to the project dictionary file, for every language.
    bool AddToProject(const QString& word, SFileError* error);
    // "Пропустить везде": known from now on.
    void Ignore(const QString& word);
    const QStringList& IgnoredWords() const { return ignored; }

signals:
    // A word may have another verdict now: a dictionary loaded, a word was
    // added or skipped, the project dictionary changed.
    void wordsChanged();
    // The user made `word` known: added to the project dictionary or skipped.
    void wordKnown(const QString& word);
    // `language` has no Hunspell dictionary; sent once a language.
    void noDictionary(const QString& language);
    // The project dictionary could not be read; spelling goes on without it.
    void projectWordsUnreadable(const SFileError& error);

private:
    struct SLoad;
    void StartLoad(const QString& language, const SDictionaryFiles& files);
    void onLoaded(const std::shared_ptr<SLoad>& load);

    QString wordsFile;
    QStringList projectWords;
    QStringList ignored;
    QHash<QString, SDictionaryFiles> found;
    std::map<QString, std::unique_ptr<CSpellDictionary>> dictionaries;
    QHash<QString, QThread*> loading;
    QSet<QString> told; // the languages noDictionary named
};
