/*
 * Composes the Russian messages of an import: why a file cannot be read or offers nothing, what
 * importing one language would do, and what was done in the end. The functions keep no state and
 * change nothing. Except for SummaryText(), which also checks the project's language list in the
 * shared storage, they work from their arguments alone.
 */
#include "ImportTexts.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ImportPreview.h"
#include "TranslationImport.h"

#include <QStringList>

QString ReadFailureText(const SFileError& error)
{
    return QStringLiteral("Не удалось прочитать файл перевода:\n%1\nИмпортировать нечего.")
        .arg(error.ToText());
}

namespace {

QString NoLanguageText(const QString& fileName, const SFileFormat& format)
{
    // Both values go into one arg() call, so a "%2" inside the file name is kept as text and not
    // filled with the format's label.
    return QStringLiteral("В файле «%1» нет ни одного языка в формате %2: возможно, это файл "
                          "другого формата. Импортировать нечего.")
        .arg(fileName, format.label);
}

} // namespace

QString OfferReport(const CTranslationReader& reader, const QString& fileName, const SFileFormat& format)
{
    QStringList lines;
    for (const SFileError& refused : reader.RefusedLanguages())
        lines << refused.ToText();
    // An unnamed language takes precedence over an empty offer: the user is asked to choose a
    // language and is not also told that the file has none.
    if (!reader.UnnamedLanguage().isEmpty())
        lines << QStringLiteral("В файле «%1» не указан язык перевода (%2): выберите язык его текстов.")
                     .arg(fileName, reader.UnnamedLanguage());
    else if (reader.OfferedLanguages().isEmpty())
        lines << NoLanguageText(fileName, format);
    return lines.join(QLatin1Char('\n'));
}

QString SummaryText(const SImportPreview& preview, const QVector<SFileError>& skipped, const QString& code,
                    int ticked)
{
    const CDataStorage& store = *CDataStorage::GetInstance();
    // Checked first, so that no counts of an unfinished preview are shown.
    if (preview.outOfMemory)
        return QStringLiteral("Язык «%1»: не хватает памяти, чтобы подсчитать, что изменит импорт.").arg(code);
    // A language the file gives as the project has it, the reference one
    // most often, in one line, so that the languages that change stand out.
    if (preview.rows.isEmpty() && preview.unknownKeys.isEmpty() && preview.damagedKept == 0
        && preview.refused == 0 && skipped.isEmpty() && store.languages.contains(code))
        return QStringLiteral("Язык «%1»: импорт ничего не изменит.").arg(code);
    // The first count is of ticked rows, not of all rows: with 40 rows and 38 ticked it reads 38,
    // and the next line reports the other 2.
    QStringList lines{
        QStringLiteral("Язык «%1»:").arg(code),
        QStringLiteral("получат новый или изменённый текст строк: %1").arg(ticked),
    };
    if (ticked < preview.rows.size())
        lines << QStringLiteral("не отмечено и не будет импортировано строк: %1").arg(preview.rows.size() - ticked);
    // These two counts appear even when zero; the refused and left-out texts below get a line only
    // when there are some.
    lines << QStringLiteral("идентификаторов файла нет в проекте: %1").arg(preview.unknownKeys.size())
          << QStringLiteral("испорченных текстов оставлено как было: %1").arg(preview.damagedKept);
    if (preview.refused > 0)
        lines << QStringLiteral("не будут импортированы тексты с символами, которые нельзя записать "
                                "в файл проекта: %1")
                     .arg(preview.refused);
    if (!skipped.isEmpty())
        lines << QStringLiteral("не будут импортированы тексты файла: %1").arg(skipped.size());
    // The first few say why; the tool lists every one.
    for (int i = 0; i < qMin(skipped.size(), 5); ++i)
        lines << QStringLiteral("  ") + skipped[i].reason;
    // With 8 texts left out, five reasons are listed and this line says 3 more.
    if (skipped.size() > 5)
        lines << QStringLiteral("  и ещё %1").arg(skipped.size() - 5);
    // For such a language the one-line answer above is never given, so this notice appears even
    // when no text would change.
    if (!store.languages.contains(code))
        lines << QStringLiteral("Этого языка нет в списке языков проекта: тексты сохранятся в "
                                "проекте и появятся в таблице, когда язык будет добавлен.");
    return lines.join(QLatin1Char('\n'));
}

QString PreviewCountsText(const SImportPreview& preview)
{
    // The counts are withheld here too when the preview ran out of memory.
    if (preview.outOfMemory)
        return QStringLiteral("не хватает памяти, чтобы показать изменения по строкам");
    return QStringLiteral("новых текстов: %1, изменённых: %2, без изменений: %3")
        .arg(preview.newTexts)
        .arg(preview.changedTexts)
        .arg(preview.unchanged);
}

QString ImportDoneText(const QStringList& codes, const QVector<int>& changed)
{
    QStringList lines{QStringLiteral("Импорт перевода завершён.")};
    for (int i = 0; i < codes.size(); ++i) {
        // Tested before changed[i] is read, since `changed` is shorter when the import stopped
        // early: codes en, de, fr with changed 3, 0 report 3 strings for en, none changed for de,
        // and fr as not imported.
        if (i >= changed.size())
            lines << QStringLiteral("Язык «%1»: не импортирован.").arg(codes[i]);
        else if (changed[i] == 0)
            lines << QStringLiteral("Язык «%1»: ни одна строка не изменилась.").arg(codes[i]);
        else
            lines << QStringLiteral("Язык «%1»: получили новый или изменённый текст строк: %2.")
                         .arg(codes[i])
                         .arg(changed[i]);
    }
    return lines.join(QLatin1Char('\n'));
}
