/*
 * Stores translation units in an SQLite database and finds those whose source text resembles a
 * given one. Open comes first; then each batch runs Begin, Add for its units, and Commit or
 * Rollback. Lookup gathers sources by hash and by their rarest words, scores them with FuzzyScore
 * and lets AddCandidate fetch the translations. The prepared statements in SData are shared by
 * these calls, even by the const Lookup, so two calls on one memory must not overlap.
 */
#include "TranslationMemory.h"

#include "FileError.h"
#include "FuzzyScore.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace {

// At most this many candidates of the full-text index are scored per lookup:
// the best ranked ones, which share the sources' rarest words.
const int kCandidates = 300;
// At most this many words are paired in a query (28 pairs).
const int kPairedWords = 8;

QString NormalCode(const QString& code)
{
    QString normal = code.toLower();
    normal.replace(QLatin1Char('_'), QLatin1Char('-'));
    return normal;
}

// Gives "pt" for "pt-br" and a code without a hyphen whole; the code must have been through
// NormalCode, as an underscore does not split it.
QString BaseCode(const QString& normal) { return normal.section(QLatin1Char('-'), 0, 0); }

// The hash is stored with each source, so another formula would no longer find the rows of an
// existing file. Two texts may share a hash, which is why Lookup still scores what it finds.
qint64 SourceHash(const QString& text)
{
    // FNV-1a over the UTF-16 units: stable across runs, unlike qHash.
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 1099511628211ull;
    }
    return qint64(hash);
}

// Owns one prepared statement, which is why it cannot be copied: two owners would finalize it
// twice. Parameters count from 1, columns from 0, and a statement stepped for rows needs Reset
// before it is bound again.
class CStatement
{
public:
    CStatement() = default;
    ~CStatement() { Finalize(); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    void Finalize()
    {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    bool Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK; }
    void Bind(int index, const QString& text)
    {
        // The length is in bytes, two a UTF-16 unit; SQLITE_TRANSIENT makes SQLite copy the text,
        // so a temporary may be bound.
        sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    void Bind(int index, qint64 value) { sqlite3_bind_int64(statement, index, value); }
    bool Step() { return sqlite3_step(statement) == SQLITE_ROW; }
    // Runs a statement without rows; false when it failed.
    bool Run()
    {
        const int status = sqlite3_step(statement);
        sqlite3_reset(statement);
        return status == SQLITE_DONE;
    }
    void Reset() { sqlite3_reset(statement); }
    QString Text(int column) const
    {
        // The text is asked for first, so that the byte count is that of its UTF-16 form; QString
        // copies it, because SQLite's buffer does not outlast the next step or reset.
        const void* text = sqlite3_column_text16(statement, column);
        return QString(reinterpret_cast<const QChar*>(text), sqlite3_column_bytes16(statement, column) / 2);
    }
    qint64 Integer(int column) const { return sqlite3_column_int64(statement, column); }

private:
    sqlite3_stmt* statement = nullptr;
};

// Runs at every Open, so each table is created only where it is missing. source_words keeps no
// texts of its own and does not follow changes to source: Add writes both under the same id. A
// negative cache size counts KiB, here 128 MiB.
const char* const kSchema =
    "PRAGMA journal_mode=OFF;"
    "PRAGMA synchronous=OFF;"
    "PRAGMA temp_store=MEMORY;"
    "PRAGMA cache_size=-131072;"
    "CREATE TABLE IF NOT EXISTS origin(id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS source(id INTEGER PRIMARY KEY, origin INTEGER, language TEXT, base TEXT,"
    " hash INTEGER, context TEXT, text TEXT);"
    "CREATE TABLE IF NOT EXISTS target(source INTEGER, n INTEGER, language TEXT, text TEXT,"
    " PRIMARY KEY(source, n)) WITHOUT ROWID;"
    // The sources' words, lowercased; its vocabulary tells how rare a word is.
    "CREATE VIRTUAL TABLE IF NOT EXISTS source_words USING fts5(text, content='source', content_rowid='id',"
    " tokenize='unicode61 remove_diacritics 0');"
    "CREATE VIRTUAL TABLE IF NOT EXISTS source_vocabulary USING fts5vocab(source_words, 'row');";

// A word as the full-text index spells it in a query: a string in quotes.
QString QuotedTerm(QStringView word)
{
    QString term = word.toString();
    // A quote inside is doubled; quoted, a word such as OR is searched for and not read as an
    // operator.
    term.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + term + QLatin1Char('"');
}

// A match lacks at most `lacking` of the known words, rarest first: of the
// rarest lacking + 2 it holds two, so the query asks for any pair of them,
// which finds far fewer than any one word would. With fewer words, or too
// many pairs, any one of the rarest lacking + 1.
QString CandidateQuery(const std::vector<std::pair<qint64, QStringView>>& known, int lacking)
{
    // With `known` sorted rarest first and lacking 1, words a, b and c give (a AND b) OR (a AND c)
    // OR (b AND c). Lacking 6 still makes 28 pairs; at 7 the query falls back to any of the 8
    // rarest. `lacking` must not be negative nor `known` empty, or the query could have no terms.
    const int pairsOf = lacking + 2;
    QStringList terms;
    if (int(known.size()) >= pairsOf && pairsOf <= kPairedWords) {
        for (int i = 0; i < pairsOf; ++i)
            for (int j = i + 1; j < pairsOf; ++j)
                terms << QStringLiteral("(%1 AND %2)").arg(QuotedTerm(known[size_t(i)].second),
                                                            QuotedTerm(known[size_t(j)].second));
    } else {
        for (int i = 0; i < std::min(int(known.size()), lacking + 1); ++i)
            terms << QuotedTerm(known[size_t(i)].second);
    }
    return terms.join(QStringLiteral(" OR "));
}

} // namespace

struct CTranslationMemory::SData
{
    sqlite3* db = nullptr;
    CStatement addSource, addTarget, bySource, byHash, byWords, byId, wordCount, targets;
    qint64 origin = 0;
    qint64 nextSource = 1;
    QHash<qint64, QString> origins;
    qint64 size = 0;

    ~SData() { Close(); }
    void Close()
    {
        // sqlite3_close refuses to close while statements are left, so they go first.
        for (CStatement* statement : {&addSource, &addTarget, &bySource, &byHash, &byWords, &byId, &wordCount, &targets})
            statement->Finalize();
        sqlite3_close(db);
        db = nullptr;
    }
    bool Execute(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString Reason() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
    bool Prepare();
    void ReadCounts()
    {
        CStatement counts;
        counts.Prepare(db, "SELECT (SELECT ifnull(max(id), 0) FROM source), (SELECT count(*) FROM target)");
        counts.Step();
        nextSource = counts.Integer(0) + 1;
        size = counts.Integer(1);
    }
    void AddCandidate(qint64 id, const QString& text, const QString& origin, const QString& context, int score,
                      const QString& wanted, std::vector<SMemoryMatch>* matches);
};

bool CTranslationMemory::SData::Prepare()
{
    // The tables must exist by now, as SQLite checks names while preparing; the numbers passed to
    // Bind follow the order of the question marks.
    return addSource.Prepare(db, "INSERT INTO source(id, origin, language, base, hash, context, text)"
                                 " VALUES(?, ?, ?, ?, ?, ?, ?)")
        && addTarget.Prepare(db, "INSERT INTO target(source, n, language, text) VALUES(?, ?, ?, ?)")
        && bySource.Prepare(db, "INSERT INTO source_words(rowid, text) VALUES(?, ?)")
        && byHash.Prepare(db, "SELECT id, text, origin, context FROM source WHERE hash = ? AND base = ?")
        // The best ranked first, and only then their rows: a join would read
        // the row of every source that matches.
        && byWords.Prepare(db, "SELECT rowid FROM source_words WHERE source_words MATCH ? ORDER BY rank LIMIT ?")
        && byId.Prepare(db, "SELECT id, text, origin, context FROM source WHERE id = ? AND base = ?")
        && wordCount.Prepare(db, "SELECT doc FROM source_vocabulary WHERE term = ?")
        && targets.Prepare(db, "SELECT language, text FROM target WHERE source = ?");
}

CTranslationMemory::CTranslationMemory() : d(new SData) {}

CTranslationMemory::~CTranslationMemory() = default;

bool CTranslationMemory::Open(const QString& path, SFileError* error)
{
    d->Close();
    // An empty path gives a memory that is gone once closed.
    const QByteArray name = path.isEmpty() ? QByteArray(":memory:") : path.toUtf8();
    const int status = sqlite3_open_v2(name.constData(), &d->db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK || !d->Execute(kSchema) || !d->Prepare()) {
        const QString reason = d->db ? d->Reason() : QString::fromUtf8(sqlite3_errstr(status));
        d->Close();
        return Fail(error, path, QStringLiteral("не удалось открыть память переводов: %1").arg(reason));
    }
    d->origins.clear();
    CStatement origins;
    origins.Prepare(d->db, "SELECT id, name FROM origin");
    while (origins.Step())
        d->origins.insert(origins.Integer(0), origins.Text(1));
    d->ReadCounts();
    return true;
}

// Every call makes a new origin row, even for a name already there, so a file added twice is held
// twice; Lookup drops the repeats.
void CTranslationMemory::Begin(const QString& origin)
{
    d->Execute("BEGIN");
    CStatement add;
    add.Prepare(d->db, "INSERT INTO origin(name) VALUES(?)");
    add.Bind(1, origin);
    add.Run();
    d->origin = sqlite3_last_insert_rowid(d->db);
    d->origins.insert(d->origin, origin);
}

void CTranslationMemory::Add(const STmxUnit& unit)
{
    const qint64 id = d->nextSource++;
    const QString language = NormalCode(unit.sourceLanguage);
    CStatement& source = d->addSource;
    source.Bind(1, id);
    source.Bind(2, d->origin);
    source.Bind(3, language);
    source.Bind(4, BaseCode(language));
    source.Bind(5, SourceHash(unit.source));
    source.Bind(6, unit.id);
    source.Bind(7, unit.source);
    source.Run();
    // The same id ties the word index to the source row, which lets Lookup go from a hit to its
    // text.
    d->bySource.Bind(1, id);
    d->bySource.Bind(2, unit.source);
    d->bySource.Run();
    for (size_t n = 0; n < unit.targets.size(); ++n) {
        CStatement& target = d->addTarget;
        target.Bind(1, id);
        target.Bind(2, qint64(n));
        target.Bind(3, NormalCode(unit.targets[n].first));
        target.Bind(4, unit.targets[n].second);
        target.Run();
    }
    d->size += qint64(unit.targets.size());
}

bool CTranslationMemory::Commit(SFileError* error)
{
    // Built once the first batch is in, the index costs nothing while those rows are added; later
    // commits find it there. byHash recompiles itself when the schema changes and so can use it.
    if (d->Execute("CREATE INDEX IF NOT EXISTS source_hash ON source(hash); COMMIT"))
        return true;
    // Read before ROLLBACK, which would replace the message.
    const QString reason = d->Reason();
    d->Execute("ROLLBACK");
    return Fail(error, QString(), QStringLiteral("не удалось записать память переводов: %1").arg(reason));
}

void CTranslationMemory::Rollback()
{
    d->Execute("ROLLBACK");
    d->origins.remove(d->origin);
    d->ReadCounts();
}

qint64 CTranslationMemory::Size() const { return d->size; }

std::vector<SMemoryMatch> CTranslationMemory::Lookup(const QString& source, const QString& sourceLanguage,
                                                     const QString& targetLanguage, int minScore, int count) const
{
    std::vector<SMemoryMatch> matches;
    if (!d->db || source.isEmpty())
        return matches;
    const QString base = BaseCode(NormalCode(sourceLanguage));
    const QString wanted = NormalCode(targetLanguage);
    const std::vector<SMemoryToken> tokens = MemoryTokens(source);
    // A source found by its hash may turn up again by its words; it is scored once.
    QSet<qint64> seen;
    auto consider = [&](CStatement& rows) {
        while (rows.Step()) {
            const qint64 id = rows.Integer(0);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const QString text = rows.Text(1);
            const int score = FuzzyScore(source, tokens, text);
            if (score >= minScore)
                d->AddCandidate(id, text, d->origins.value(rows.Integer(2)), rows.Text(3), score, wanted, &matches);
        }
        rows.Reset();
    };
    // The equal text is looked up by hash, which also works for texts without words, such as "42";
    // at minScore 100 this is the whole search.
    d->byHash.Bind(1, SourceHash(source));
    d->byHash.Bind(2, base);
    consider(d->byHash);
    // A source that scores at least minScore lacks at most `missing` of its
    // pieces; a word the memory does not hold is one of them, so it holds one
    // of the rarest known words beyond what else it may lack.
    std::vector<std::pair<qint64, QStringView>> known;
    QSet<QString> distinct;
    for (const SMemoryToken& token : tokens) {
        const QString term = token.text.toString().toLower();
        if (token.kind != SMemoryToken::EKind::Word || distinct.contains(term))
            continue;
        distinct.insert(term);
        d->wordCount.Bind(1, term);
        if (d->wordCount.Step() && d->wordCount.Integer(0) > 0)
            known.emplace_back(d->wordCount.Integer(0), token.text);
        d->wordCount.Reset();
    }
    // 10 pieces at minScore 70 may miss 10 * 30 / 100 = 3. If one of the text's words is not in
    // the vocabulary, 2 known ones may be lacking, and CandidateQuery pairs the 4 rarest when
    // there are that many. Below zero, the word search is skipped.
    const int missing = int(tokens.size()) * (100 - minScore) / 100;
    const int lacking = missing - (distinct.size() - int(known.size())); // known words a match may lack
    if (minScore < 100 && !known.empty() && lacking >= 0) {
        std::sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        d->byWords.Bind(1, CandidateQuery(known, lacking));
        d->byWords.Bind(2, qint64(kCandidates));
        std::vector<qint64> ids;
        while (d->byWords.Step())
            ids.push_back(d->byWords.Integer(0));
        d->byWords.Reset();
        for (const qint64 id : ids) {
            d->byId.Bind(1, id);
            d->byId.Bind(2, base);
            consider(d->byId);
        }
    }
    // Stable, so ties stay in the order found. Score weighs more than region: for "pt-br", a "pt"
    // text at 95 comes before a "pt-br" one at 90.
    std::stable_sort(matches.begin(), matches.end(), [&](const SMemoryMatch& a, const SMemoryMatch& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return (a.targetLanguage == wanted) > (b.targetLanguage == wanted);
    });
    std::vector<SMemoryMatch> unique;
    QSet<QPair<QString, QString>> pairs;
    for (SMemoryMatch& match : matches) {
        // The limit counts distinct pairs; since the list is sorted, the copy kept is the best
        // placed.
        if (int(unique.size()) == count)
            break;
        if (!pairs.contains({match.source, match.target})) {
            pairs.insert({match.source, match.target});
            unique.push_back(std::move(match));
        }
    }
    return unique;
}

void CTranslationMemory::SData::AddCandidate(qint64 id, const QString& text, const QString& originName,
                                             const QString& context, int score, const QString& wanted,
                                             std::vector<SMemoryMatch>* matches)
{
    CStatement& rows = targets;
    rows.Bind(1, id);
    const QString base = BaseCode(wanted);
    while (rows.Step()) {
        const QString language = rows.Text(0);
        // Regions of one language count as matches: "en-gb" serves a wish for "en-us". One source
        // can give several matches.
        if (BaseCode(language) == base)
            matches->push_back({score, text, rows.Text(1), language, originName, context});
    }
    rows.Reset();
}
