/*
 * Reads a project's terms from CSV and holds translations against them. ReadGlossary gets rows
 * with their line numbers from CsvRows, finds the columns by the header's names and turns each
 * filled row into a term. CheckGlossary then applies each term whose language matches and which
 * the reference text holds. GlossaryWords breaks the same terms into single words for the
 * spelling. Nothing is kept between calls: the caller owns the list of terms.
 */
#include "Glossary.h"

#include "FileError.h"
#include "SpellWords.h"
#include "TextShape.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace {

// RFC 4180 rows: quoted fields may hold commas, quotes ("") and line breaks.
std::vector<std::pair<qint64, QStringList>> CsvRows(const QString& text)
{
    // Each row carries the line it starts on, for error messages; rowLine stays put while line
    // moves on through quoted line breaks.
    std::vector<std::pair<qint64, QStringList>> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    qint64 line = 1;
    qint64 rowLine = 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote stands for one quote character, and the index skips its second half;
            // a single quote ends the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                field += text[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
            line += c == QLatin1Char('\n') ? 1 : 0;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF is taken as one line break, or each would add a blank row and the line numbers
            // would run ahead.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            row << field;
            field.clear();
            rows.emplace_back(rowLine, row);
            row.clear();
            rowLine = ++line;
        } else {
            field += c;
        }
    }
    // Takes the last row when the text does not end in a line break. After a closing line break
    // both are empty, and no extra row appears.
    if (!field.isEmpty() || !row.isEmpty())
        rows.emplace_back(rowLine, row << field);
    return rows;
}

// Combining marks count, so a term followed by an accent on its last letter is not taken for a
// whole word.
bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Whether `text` holds `term` as a whole word or phrase, case aside.
bool HoldsTerm(const QString& text, const QString& term)
{
    // A match inside a longer word does not end the search. For "art" in "cart, art" the match at
    // 1 fails because of the "c" before it, and the one at 6 holds.
    for (int at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(term, at + 1, Qt::CaseInsensitive)) {
        const int end = at + term.size();
        if ((at == 0 || !IsWordCharacter(text[at - 1])) && (end == text.size() || !IsWordCharacter(text[end])))
            return true;
    }
    return false;
}

} // namespace

QString GlossaryPath(const QString& projectPath)
{
    const QFileInfo project(projectPath);
    // Only the last suffix is dropped: "My.Game.zes" gives "My.Game.glossary.csv".
    return project.dir().filePath(project.completeBaseName() + QStringLiteral(".glossary.csv"));
}

bool ReadGlossary(const QString& path, std::vector<SGlossaryTerm>* terms, SFileError* error)
{
    // Emptied first, so a missing file leaves no old terms behind. A faulty row stops the reading
    // with the terms before it already in the list, so the result must be checked.
    terms->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, path, QStringLiteral("не удалось прочитать глоссарий: %1").arg(file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left here would become part of the first column's name, and that column
    // would not be found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const auto rows = CsvRows(text);
    if (rows.empty())
        return true;
    QStringList header;
    for (const QString& name : rows.front().second)
        header << name.trimmed().toLower();
    const int termColumn = header.indexOf(QStringLiteral("term"));
    if (termColumn < 0)
        return Fail(error, path, QStringLiteral("в первой строке глоссария нет столбца «term» "
                                                "(нужны term, language, translation, kind)"), 1, 1);
    // Only the term column is demanded. For a column that is absent (-1) or a row that is too
    // short, value() gives an empty string: no language means every language, no kind means a
    // required translation.
    const int languageColumn = header.indexOf(QStringLiteral("language"));
    const int translationColumn = header.indexOf(QStringLiteral("translation"));
    const int kindColumn = header.indexOf(QStringLiteral("kind"));
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& [line, row] = rows[i];
        // Skips blank lines and rows of bare commas, which would otherwise fail below for want of
        // a term.
        if (row.join(QString()).trimmed().isEmpty())
            continue;
        SGlossaryTerm term;
        term.line = line;
        term.term = row.value(termColumn).trimmed();
        term.language = row.value(languageColumn).trimmed();
        if (term.language == QLatin1String("*"))
            term.language.clear();
        term.translation = row.value(translationColumn).trimmed();
        const QString kind = row.value(kindColumn).trimmed().toLower();
        if (kind == QLatin1String("keep"))
            term.kind = SGlossaryTerm::EKind::Keep;
        else if (kind == QLatin1String("forbidden"))
            term.kind = SGlossaryTerm::EKind::Forbidden;
        else if (!kind.isEmpty())
            return Fail(error, path, QStringLiteral("неизвестный вид термина «%1»: возможны пустой (обязательный "
                                                    "перевод), keep и forbidden").arg(kind), line);
        // A kept term needs no translation, as the term itself is what must appear. The other two
        // kinds cannot be checked without one.
        if (term.term.isEmpty() || (term.kind != SGlossaryTerm::EKind::Keep && term.translation.isEmpty()))
            return Fail(error, path, QStringLiteral("строка глоссария без термина или без перевода"), line);
        terms->push_back(term);
    }
    return true;
}

void CheckGlossary(const std::vector<SGlossaryTerm>& terms, const QString& reference, const QString& translation,
                   const QString& language, TextFindingList* findings)
{
    for (const SGlossaryTerm& term : terms) {
        // Language codes are compared exactly, case included. Each row is judged by itself, so two
        // required rows for one term ask for both translations.
        if ((!term.language.isEmpty() && term.language != language) || !HoldsTerm(reference, term.term))
            continue;
        switch (term.kind) {
        case SGlossaryTerm::EKind::Required:
            // Whole words only: "Schwerter" does not satisfy a required "Schwert".
            if (!HoldsTerm(translation, term.translation))
                findings->push_back({ESeverity::Warning, EProblemKind::GlossaryTerm,
                                     QStringLiteral("термин «%1» по глоссарию переводится «%2»")
                                         .arg(term.term, term.translation)});
            break;
        case SGlossaryTerm::EKind::Keep:
            // Unlike the other kinds, a kept name must match in case but may sit inside a longer
            // word: "Zetas" satisfies "Zeta", "zeta" does not.
            if (!translation.contains(term.term))
                findings->push_back({ESeverity::Warning, EProblemKind::DoNotTranslate,
                                     QStringLiteral("«%1» по глоссарию не переводится").arg(term.term)});
            break;
        case SGlossaryTerm::EKind::Forbidden:
            if (HoldsTerm(translation, term.translation))
                findings->push_back({ESeverity::Warning, EProblemKind::ForbiddenTerm,
                                     QStringLiteral("«%1» — запрещённый по глоссарию перевод термина «%2»")
                                         .arg(term.translation, term.term)});
            break;
        }
    }
}

QStringList GlossaryWords(const std::vector<SGlossaryTerm>& terms)
{
    QStringList words;
    STextShape shape;
    std::vector<SWordSpan> spans;
    const auto add = [&](const QString& text) {
        ScanText(text, &shape);
        FindSpellWords(shape, &spans);
        for (const SWordSpan& span : spans)
            words += text.mid(span.start, span.length);
    };
    for (const SGlossaryTerm& term : terms) {
        add(term.term);
        // Forbidden translations go in as well: CheckGlossary reports them, so the spelling need
        // not.
        add(term.translation);
    }
    // Keeps the first of equal words; words that differ in case stay apart.
    words.removeDuplicates();
    return words;
}
