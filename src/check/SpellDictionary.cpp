/*
 * Finds the Hunspell files for a language code and wraps one Hunspell instance with a cache of
 * verdicts. A lookup tries the cache, then the script of the word, and only then encodes the word
 * for Hunspell; the answer is stored whichever way it falls. Project words and ignored words enter
 * the same cache as known. Creating and freeing instances is serialised by one lock, while lookups
 * take none, so each object must stay with one thread at a time.
 */
#include "SpellDictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTextCodec>

#include <hunspell/hunspell.hxx>

namespace {

// Returns the path without its extension, or an empty string. Both the .aff and the .dic must be
// in the same folder, and an earlier folder wins over a later one.
QString FileIn(const QStringList& folders, const QString& name)
{
    for (const QString& folder : folders) {
        const QString affix = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
        if (QFileInfo::exists(affix) && QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral(".dic")))
            return folder + QLatin1Char('/') + name;
    }
    return QString();
}

// Names are sorted within a folder only, so a region in an earlier folder beats an alphabetically
// earlier one further on. Cutting four characters turns "uk_UA.aff" into "uk_UA"; an .aff without
// its .dic is passed over.
QString FirstRegionOf(const QStringList& folders, const QString& language)
{
    for (const QString& folder : folders) {
        QStringList names = QDir(folder).entryList({language + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            const QString found = FileIn({folder}, name.chopped(4));
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

// Script_Unknown, given for a code QLocale doesn't recognise and for scripts not listed here,
// switches off the other-script test, so all words of such a language go to Hunspell.
QChar::Script ScriptOf(const QString& code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::C)
        return QChar::Script_Unknown;
    switch (locale.script()) {
    case QLocale::LatinScript:
        return QChar::Script_Latin;
    case QLocale::CyrillicScript:
        return QChar::Script_Cyrillic;
    case QLocale::GreekScript:
        return QChar::Script_Greek;
    case QLocale::ArmenianScript:
        return QChar::Script_Armenian;
    case QLocale::GeorgianScript:
        return QChar::Script_Georgian;
    case QLocale::HebrewScript:
        return QChar::Script_Hebrew;
    case QLocale::ArabicScript:
        return QChar::Script_Arabic;
    default:
        return QChar::Script_Unknown;
    }
}

} // namespace

QStringList DictionaryFolders()
{
    QStringList folders = qEnvironmentVariable("DICPATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/share/hunspell");
    return folders;
}

SDictionaryFiles FindDictionary(const QString& code, const QStringList& folders)
{
    const QStringList parts = code.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString language = parts[0].toLower();
    QString region;
    // Takes the first subtag shaped like a region: two characters, or three starting with a digit.
    // "zh-Hant-TW" passes over "Hant" and gives "TW"; "es-419" gives "419".
    for (int i = 1; i < parts.size() && region.isEmpty(); ++i)
        if (parts[i].size() == 2 || (parts[i].size() == 3 && parts[i][0].isDigit()))
            region = parts[i].toUpper();
    QString base;
    if (!region.isEmpty())
        base = FileIn(folders, language + QLatin1Char('_') + region);
    if (base.isEmpty())
        base = FileIn(folders, language);
    if (base.isEmpty())
        base = FileIn(folders, language + QLatin1Char('_') + language.toUpper());
    // Must come before the alphabetical fallback, which could pick another English region such as
    // en_AU.
    if (base.isEmpty() && language == QLatin1String("en"))
        base = FileIn(folders, QStringLiteral("en_US"));
    if (base.isEmpty())
        base = FirstRegionOf(folders, language);
    if (base.isEmpty())
        return {};
    return {base + QStringLiteral(".aff"), base + QStringLiteral(".dic")};
}

// Hunspell counts its users of a table shared by all its instances without
// a lock, and frees the table when the count falls to zero: instances are
// made and freed one at a time, while their lookups run in parallel.
namespace {
QMutex gLifeLock;
} // namespace

CSpellDictionary::CSpellDictionary(const QString& code, const SDictionaryFiles& files)
    : code(code), script(ScriptOf(code))
{
    {
        QMutexLocker locker(&gLifeLock);
        hunspell = std::make_unique<Hunspell>(QFile::encodeName(files.affix).constData(),
                                              QFile::encodeName(files.words).constData());
    }
    // The .aff file decides the encoding Hunspell expects its words in; a codec is looked up only
    // when that is not UTF-8.
    const QByteArray encoding = QByteArray::fromStdString(hunspell->get_dict_encoding());
    if (encoding.compare("UTF-8", Qt::CaseInsensitive) != 0)
        codec = QTextCodec::codecForName(encoding);
}

CSpellDictionary::~CSpellDictionary()
{
    // The instance is freed explicitly while the lock is held. Left to the member's own
    // destructor, it would go after this body has ended and the lock is released.
    QMutexLocker locker(&gLifeLock);
    hunspell.reset();
}

void CSpellDictionary::AddKnownWords(const QStringList& words)
{
    for (const QString& word : words) {
        bool representable = true;
        const std::string encoded = Encode(word, &representable);
        if (representable)
            hunspell->add(encoded);
        // The verdict is stored even for a word the dictionary's encoding cannot hold, which
        // Hunspell never receives. It also replaces an earlier "unknown" for the same spelling.
        verdicts.insert(word, true);
    }
}

void CSpellDictionary::Ignore(const QString& word)
{
    verdicts.insert(word, true);
}

bool CSpellDictionary::InOtherScript(QStringView word) const
{
    if (script == QChar::Script_Unknown)
        return false;
    // The first letter decides for the whole word: "Steam" against a Cyrillic dictionary is
    // foreign at the "S". Surrogate pairs are joined first, so that letters outside the basic
    // plane are classified too.
    for (int i = 0; i < word.size(); ++i) {
        uint c = word[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < word.size())
            c = QChar::surrogateToUcs4(word[i], word[i + 1]);
        if (QChar::isLetter(c)) {
            const QChar::Script own = QChar::script(c);
            // Letters of the Common and Inherited scripts belong to no single language, so they do
            // not make a word foreign.
            return own != script && own != QChar::Script_Common && own != QChar::Script_Inherited;
        }
    }
    return false;
}

std::string CSpellDictionary::Encode(QStringView word, bool* representable) const
{
    // This path leaves `representable` untouched, so callers must set it to true beforehand.
    if (!codec)
        return word.toUtf8().toStdString();
    // IgnoreHeader keeps the codec from writing a byte order mark before the word, and the state
    // counts characters the encoding lacks.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(word.data(), int(word.size()), &state);
    *representable = state.invalidChars == 0;
    return bytes.toStdString();
}

QString CSpellDictionary::Decode(const std::string& word) const
{
    return codec ? codec->toUnicode(word.data(), int(word.size())) : QString::fromStdString(word);
}

bool CSpellDictionary::Knows(QStringView word)
{
    const QString key = word.toString();
    const auto cached = verdicts.constFind(key);
    if (cached != verdicts.cend())
        return *cached;
    bool known = InOtherScript(word);
    if (!known) {
        bool representable = true;
        const std::string encoded = Encode(word, &representable);
        // A word the encoding cannot express counts as unknown without asking Hunspell, which
        // would otherwise see replacement characters.
        known = representable && hunspell->spell(encoded);
    }
    verdicts.insert(key, known);
    return known;
}

QStringList CSpellDictionary::Suggest(const QString& word, int limit)
{
    bool representable = true;
    const std::string encoded = Encode(word, &representable);
    QStringList suggestions;
    if (!representable)
        return suggestions;
    // Hunspell builds its full list before the loop starts, so `limit` shortens the result but not
    // the wait.
    for (const std::string& suggestion : hunspell->suggest(encoded)) {
        if (suggestions.size() == limit)
            break;
        suggestions << Decode(suggestion);
    }
    return suggestions;
}
