// "import --dry-run": what an import would change, line by line or as JSON,
// from the same preview the import dialog shows; nothing is written.

#include "FileError.h"
#include "ImportPreview.h"
#include "RefusedCharacter.h"
#include "SElement.h"
#include "Tool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One line, unambiguous: a line break as \n, a tab as \t, a backslash doubled.
QString Quoted(const QString& text)
{
    QString out = text;
    // The backslash goes first: the replacements below add backslashes of their own, and doubling
    // those afterwards would make a line break look like a typed backslash followed by n.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    out.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QStringLiteral("«") + out + QStringLiteral("»");
}

// " (требует проверки)" after a row whose text comes in with a state other than "переведено".
QString StateNote(const SPreviewRow& row)
{
    // A row without a state and a row in the Translated state both give an empty string, so
    // PrintLines can append the note to a line without testing first.
    if (!row.state || row.state->state == ETextState::Translated)
        return QString();
    return QStringLiteral(" (%1)").arg(TextStateName(row.state->state));
}

// Writes the rows, then the totals, then the warnings. The texts of `skipped` and `forReview` go
// through PrintError, so what PrintOut receives holds the skipped ones as a count.
void PrintLines(const SImportPreview& preview, const QVector<SFileError>& skipped,
                const QVector<SFileError>& forReview)
{
    for (const SPreviewRow& row : preview.rows) {
        // A gettext identifier may hold a line break, which would split the line.
        QString key = row.element->key;
        key.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        // The category Other is shown as the bare language code; another category adds its name,
        // which keeps the plural forms of one key apart.
        const QString language = row.category == EPluralCategory::Other
                                     ? preview.language
                                     : QStringLiteral("%1, форма %2").arg(preview.language, PluralCategoryName(row.category));
        // One arg() call with three values fills the places in a single pass, so a key that itself
        // holds "%3" stays as it is; chained calls would substitute into it.
        QString place = QStringLiteral("%1: %2 [%3]").arg(GroupPath(row.group), key, language);
        if (!row.bySource.isEmpty())
            place += QStringLiteral(" (по исходному тексту, в файле «%1»)").arg(row.bySource);
        // The sign goes by whether the current text is empty, not by hadText. A row whose two
        // texts are equal still gets "~", but the text is shown once, without an arrow, and the
        // state note may be all that tells of a change.
        if (row.current.isEmpty())
            PrintOut(QStringLiteral("+ %1: %2%3").arg(place, Quoted(row.imported), StateNote(row)));
        else if (row.current == row.imported)
            PrintOut(QStringLiteral("~ %1: %2%3").arg(place, Quoted(row.current), StateNote(row)));
        else
            PrintOut(QStringLiteral("~ %1: %2 → %3%4").arg(place, Quoted(row.current), Quoted(row.imported), StateNote(row)));
    }
    for (const QString& key : preview.unknownKeys)
        PrintOut(QStringLiteral("? %1: нет в проекте").arg(key));
    PrintOut(QStringLiteral("Новых текстов: %1, изменённых: %2, без изменений: %3")
                 .arg(preview.newTexts)
                 .arg(preview.changedTexts)
                 .arg(preview.unchanged));
    PrintOut(QStringLiteral("Идентификаторов файла, которых нет в проекте: %1").arg(preview.unknownKeys.size()));
    PrintOut(QStringLiteral("Текстов, испорченных программой таблиц и оставленных прежними: %1")
                 .arg(preview.damagedKept));
    // Refused and review counts are left out at zero, while the totals above are printed even
    // then.
    if (preview.refused > 0)
        PrintOut(QStringLiteral("Текстов с символами, которые нельзя записать в файл проекта: %1").arg(preview.refused));
    if (preview.needsReview > 0)
        PrintOut(QStringLiteral("Текстов, которые будут импортированы как требующие проверки: %1 (переводов "
                                "другого исходного текста: %2)")
                     .arg(preview.needsReview)
                     .arg(preview.olderSource));
    PrintSourceMatches(preview.bySource);
    if (!skipped.isEmpty())
        PrintOut(QStringLiteral("Текстов файла, которые не будут импортированы: %1").arg(skipped.size()));
    for (const SFileError& text : skipped)
        PrintError(QStringLiteral("Внимание: %1").arg(text.ToText()));
    for (const SFileError& text : forReview)
        PrintError(QStringLiteral("Внимание: %1").arg(text.ToText()));
    PrintOut(QStringLiteral("Пробный запуск: ничего не записано."));
}

// Prints one JSON object and nothing else: the skipped and review texts become arrays inside it
// instead of PrintError lines. All arrays are present even when empty, so a script need not test
// for them.
void PrintJson(const SImportPreview& preview, const QVector<SFileError>& skipped,
               const QVector<SFileError>& forReview)
{
    QJsonArray left;
    for (const SFileError& text : skipped)
        left.append(text.reason);
    QJsonArray matches;
    for (const SSourceMatch& match : preview.bySource)
        matches.append(QJsonObject{{QStringLiteral("fileKey"), match.fileKey},
                                   {QStringLiteral("source"), match.source},
                                   {QStringLiteral("keys"), QJsonArray::fromStringList(match.keys)}});
    QJsonArray review;
    for (const SFileError& text : forReview)
        review.append(text.reason);
    QJsonArray changes;
    for (const SPreviewRow& row : preview.rows) {
        QJsonObject change{{QStringLiteral("group"), GroupPath(row.group)},
                           {QStringLiteral("key"), row.element->key},
                           {QStringLiteral("imported"), row.imported}};
        // A missing "current" means that hadText is false, while an empty string there means that
        // it is true and the text is empty. PrintLines shows an empty text as "+" in either case.
        if (row.hadText)
            change.insert(QStringLiteral("current"), row.current);
        if (row.category != EPluralCategory::Other)
            change.insert(QStringLiteral("category"), PluralCategoryName(row.category));
        if (!row.bySource.isEmpty())
            change.insert(QStringLiteral("bySource"), row.bySource);
        // Unlike StateNote, this writes the state for Translated too; the member is missing when
        // the row has no state.
        if (row.state)
            change.insert(QStringLiteral("state"), QLatin1String(TextStateKey(row.state->state)));
        changes.append(change);
    }
    // QJsonObject keeps its members sorted by name, so the order written here is not the order
    // printed. Scripts find the values by these names, so renaming one breaks them.
    const QJsonObject root{{QStringLiteral("language"), preview.language},
                           {QStringLiteral("new"), preview.newTexts},
                           {QStringLiteral("changed"), preview.changedTexts},
                           {QStringLiteral("unchanged"), preview.unchanged},
                           {QStringLiteral("damagedKept"), preview.damagedKept},
                           {QStringLiteral("refused"), preview.refused},
                           {QStringLiteral("olderSource"), preview.olderSource},
                           {QStringLiteral("needsReview"), preview.needsReview},
                           {QStringLiteral("unknownKeys"), QJsonArray::fromStringList(preview.unknownKeys)},
                           {QStringLiteral("skipped"), left},
                           {QStringLiteral("bySource"), matches},
                           {QStringLiteral("forReview"), review},
                           {QStringLiteral("changes"), changes}};
    // The compact form has no line breaks, and those inside texts are escaped, so the whole result
    // is a single line.
    PrintOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)));
}

} // namespace

void PrintSourceMatches(const std::vector<SSourceMatch>& matches)
{
    if (matches.empty())
        return;
    // Counts the keys of all matches: two matches with one and three keys print 2 translations and
    // 4 strings.
    int strings = 0;
    for (const SSourceMatch& match : matches)
        strings += match.keys.size();
    PrintOut(QStringLiteral("Переводов, найденных по исходному тексту (идентификатора файла нет в проекте): %1, "
                            "строк: %2").arg(matches.size()).arg(strings));
    // One source several strings hold: all of them take the one translation, which the user should know.
    for (const SSourceMatch& match : matches)
        if (match.keys.size() > 1)
            PrintOut(QStringLiteral("«%1» (в файле «%2») есть у %3 строк: %4 — все получают один перевод")
                         .arg(match.source, match.fileKey)
                         .arg(match.keys.size())
                         .arg(match.keys.join(QStringLiteral(", "))));
}

int PrintImportPreview(const SImportPreview& preview, const QVector<SFileError>& skipped,
                       const QVector<SFileError>& forReview, const QString& format)
{
    // Tested before anything is printed, so a preview that ran out of memory gives an error and no
    // partial list.
    if (preview.outOfMemory)
        return FailWith(QStringLiteral("не хватает памяти, чтобы показать, что изменит импорт"));
    if (format == QLatin1String("json"))
        PrintJson(preview, skipped, forReview);
    else
        PrintLines(preview, skipped, forReview);
    // This says that the preview was printed, not that the file had texts to apply: PrintDryRun
    // goes on to work out the final status from the counts.
    return kExitOk;
}
