#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;
class QTextCodec;

// The Hunspell files of one language.
struct SDictionaryFiles
{
    QString affix; // .aff
    QString words; // .dic
    bool IsFound() const { return !affix.isEmpty(); }
};

// The folders searched for dictionaries: those of $DICPATH (Hunspell's own
// variable, ':' between them), then /usr/share/hunspell.
QStringList DictionaryFolders();

// The dictionary of a language code. The code's language and region are
// joined with '_' ("pt-BR" → pt_BR); without a file of that name, the
// language alone ("fr"), then the language's own region ("de" → de_DE,
// "pl" → pl_PL), "en" → en_US, then the first region of the language in
// alphabetical order ("uk" → uk_UA). Script subtags are ignored; a code whose
// language has no file (zh, ja) finds none.
SDictionaryFiles FindDictionary(const QString& code, const QStringList& folders = DictionaryFolders());

// One language's Hunspell with a verdict per word, so that each distinct
// word of a project is looked up once. Words written in another script than
// the language's ("Steam" in a Russian text) are names or terms and count as
// known, as do the project's own words. Not for use by two threads at once.
class CSpellDictionary
{
public:
    CSpellDictionary(const QString& code, const SDictionaryFiles& files);
    ~CSpellDictionary();
    CSpellDictionary(const CSpellDictionary&) = delete;
    CSpellDictionary& operator=(const CSpellDictionary&) = delete;

    const QString& Code() const { return code; }
    // Words that are right in every language of the project: names of
    // characters, places and items. Hunspell takes them as it takes its own:
    // "эльдрин" is right as "Эльдрин" too.
    void AddKnownWords(const QStringList& words);
    // Known from now on, for this dictionary's life ("Пропустить везде").
    void Ignore(const QString& word);
    bool Knows(QStringView word);
    // Hunspell's suggestions, at most `limit`; slow (a tenth of a second and more).
    QStringList Suggest(const QString& word, int limit = 5);

private:
    bool InOtherScript(QStringView word) const;
    std::string Encode(QStringView word, bool* representable) const;
    QString Decode(const std::string& word) const;

    QString code;
    std::unique_ptr<Hunspell> hunspell;
    QTextCodec* codec = nullptr; // null: the dictionary is in UTF-8
    QChar::Script script = QChar::Script_Unknown;
    QHash<QString, bool> verdicts;
};
