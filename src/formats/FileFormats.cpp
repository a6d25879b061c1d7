// The one list of file formats. A new format is one entry here: the menus,
// the file dialogs, the import dialog and l10n-tool are built from the list.

#include "FileFormats.h"

#include "CDataStorage.h"
#include "CsvFormat.h"
#include "PoFile.h"
#include "TmxFile.h"
#include "TranslationImport.h"
#include "XliffFile.h"
#include "XlsxFormat.h"

namespace {

// Menu titles shared by the entries below. They are globals of this file that the builders copy,
// so FileFormats() should not be called from another file's static initialiser, which may run
// before they are constructed.
const QString kFileMenu = QStringLiteral("Файл");
// Despite the title, this menu also takes the CSV, XLIFF, PO, POT and TMX exports; the game format
// alone goes under the file menu.
const QString kExchangeMenu = QStringLiteral("Excel");

// Fills one entry of the list. Like the other builders it returns the entry by value and touches
// no project: the store reaches the format only when its write function is called.
SFileFormat ExcelXml()
{
    SFileFormat format;
    format.id = QStringLiteral("excel");
    format.label = QStringLiteral("Excel XML 2003");
    format.extension = QStringLiteral("xml");
    format.filter = QStringLiteral("*.xml");
    // The lambda adapts a member function to the common write signature and drops the unnamed
    // string, since the workbook holds all the project's languages. The store cannot be const
    // here: the export rebuilds its excelRows and, once the file is written, adds empty texts for
    // languages that a string lacked.
    format.write = [](CDataStorage& store, const QString& path, const QString&, SFileError* error) {
        return store.WriteExcelXML(path, error);
    };
    format.read = ReadExcelXmlTranslations;
    // A damage rule is set for the three table formats only (this one, .xlsx and CSV); the other
    // entries keep the default of SFileFormat.
    format.damage = EDamageRule::ExcelXml;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт в Excel...");
    // Shortcuts are given to this format and the game format only, four in all and all different.
    // A new one must differ too, because Qt does not trigger an action whose key sequence is
    // ambiguous.
    format.exportShortcut = QStringLiteral("Ctrl+Shift+E");
    format.exportCaption = QStringLiteral("Сохранить файл в формате Excel XML 2003");
    format.exportDone = QStringLiteral("Данные экспортированы в формат Excel XML 2003!");
    format.exportFailed = QStringLiteral("Не удалось экспортировать данные в формат Excel XML 2003");
    format.importAction = QStringLiteral("Импорт из Excel...");
    format.importShortcut = QStringLiteral("Ctrl+Shift+I");
    format.exportSummary = QStringLiteral("записать книгу Excel XML 2003 для переводчиков");
    format.writtenWhat = QStringLiteral("книгу Excel XML 2003");
    format.fileNoun = QStringLiteral("книга Excel XML 2003");
    return format;
}

// The game's own file, not a translators' table, hence the other menu and no damage rule.
SFileFormat GameXml()
{
    SFileFormat format;
    format.id = QStringLiteral("game");
    format.label = QStringLiteral("ZEM game");
    // The same extension and filter as the Excel XML entry, so a file name ending in .xml does not
    // tell the two apart; the id does.
    format.extension = QStringLiteral("xml");
    format.filter = QStringLiteral("*.xml");
    format.write = [](CDataStorage& store, const QString& path, const QString&, SFileError* error) {
        return store.WriteGameXML(path, error);
    };
    format.read = ReadGameXmlTranslations;
    format.exportMenu = kFileMenu;
    format.exportAction = QStringLiteral("Экспорт в игровую XML...");
    format.exportShortcut = QStringLiteral("Ctrl+E");
    format.exportCaption = QStringLiteral("Сохранить файл в формате игры");
    format.exportDone = QStringLiteral("Файл для игры сохранён!");
    format.exportFailed = QStringLiteral("Не удалось сохранить файл для игры");
    format.importAction = QStringLiteral("Импорт из игрового формата...");
    format.importShortcut = QStringLiteral("Ctrl+Alt+Shift+I");
    format.exportSummary = QStringLiteral("записать игровой XML");
    format.writtenWhat = QStringLiteral("игровой XML проекта");
    format.fileNoun = QStringLiteral("игровой XML");
    return format;
}

SFileFormat Xlsx()
{
    SFileFormat format;
    format.id = QStringLiteral("xlsx");
    format.label = QStringLiteral("Excel .xlsx");
    format.extension = QStringLiteral("xlsx");
    format.filter = QStringLiteral("*.xlsx");
    // WriteXlsx has no parameter for the third argument, so a lambda is needed to drop it; the
    // writers that accept all four arguments are assigned directly further down.
    format.write = [](CDataStorage& store, const QString& path, const QString&, SFileError* error) {
        return WriteXlsx(store, path, error);
    };
    format.read = ReadXlsxTranslations;
    format.damage = EDamageRule::Xlsx;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт в XLSX...");
    format.exportCaption = QStringLiteral("Сохранить книгу в формате Excel .xlsx");
    format.exportDone = QStringLiteral("Данные экспортированы в формат .xlsx!");
    format.exportFailed = QStringLiteral("Не удалось экспортировать данные в формат .xlsx");
    format.importAction = QStringLiteral("Импорт из XLSX...");
    format.exportSummary = QStringLiteral("записать книгу .xlsx для переводчиков");
    format.writtenWhat = QStringLiteral("книгу .xlsx");
    format.fileNoun = QStringLiteral("книга .xlsx (Excel, LibreOffice, Google Таблицы)");
    return format;
}

SFileFormat Csv()
{
    SFileFormat format;
    format.id = QStringLiteral("csv");
    format.label = QStringLiteral("CSV");
    format.extension = QStringLiteral("csv");
    format.filter = QStringLiteral("*.csv");
    // WriteCsv takes the store as const, so unlike the Excel XML export it is handed no means of
    // adding empty texts to the project.
    format.write = [](CDataStorage& store, const QString& path, const QString&, SFileError* error) {
        return WriteCsv(store, path, error);
    };
    format.read = ReadCsvTranslations;
    format.damage = EDamageRule::Csv;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт в CSV...");
    format.exportCaption = QStringLiteral("Сохранить таблицу в формате CSV");
    format.exportDone = QStringLiteral("Данные экспортированы в формат CSV!");
    format.exportFailed = QStringLiteral("Не удалось экспортировать данные в формат CSV");
    format.importAction = QStringLiteral("Импорт из CSV...");
    format.exportSummary = QStringLiteral("записать таблицу CSV для переводчиков");
    format.writtenWhat = QStringLiteral("таблицу CSV (UTF-8, через запятую)");
    format.fileNoun = QStringLiteral("таблица CSV в UTF-8, через запятую или точку с запятой");
    return format;
}

// One language for translators' CAT tools.
SFileFormat Xliff()
{
    SFileFormat format;
    format.id = QStringLiteral("xliff");
    format.label = QStringLiteral("XLIFF");
    format.extension = QStringLiteral("xlf");
    // Two patterns separated by a space form one filter, while `extension` holds a single word,
    // xlf.
    format.filter = QStringLiteral("*.xlf *.xliff");
    // Set for the XLIFF, PO and TMX entries, whose files hold the translations of one language;
    // their texts below speak of one language as well.
    format.oneLanguage = true;
    format.write = WriteXliffFile;
    format.read = ReadXliffTranslations;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт в XLIFF...");
    format.exportCaption = QStringLiteral("Сохранить файл XLIFF 1.2");
    format.exportDone = QStringLiteral("Данные экспортированы в формат XLIFF!");
    format.exportFailed = QStringLiteral("Не удалось экспортировать данные в формат XLIFF");
    format.importAction = QStringLiteral("Импорт из XLIFF...");
    format.exportSummary = QStringLiteral("записать XLIFF 1.2 одного языка для программ переводчиков");
    format.writtenWhat = QStringLiteral("файл XLIFF 1.2 языка КОД");
    // Wider than the export texts: import names versions 1.2 and 2.0, export only 1.2.
    format.fileNoun = QStringLiteral("файл XLIFF 1.2 или 2.0");
    return format;
}

// One language for translation platforms and PO editors.
SFileFormat Po()
{
    SFileFormat format;
    format.id = QStringLiteral("po");
    format.label = QStringLiteral("gettext PO");
    format.extension = QStringLiteral("po");
    format.filter = QStringLiteral("*.po");
    // The PO file carries one language's translations, while the POT entry below leaves this flag
    // alone because a template has none.
    format.oneLanguage = true;
    format.write = WritePoFile;
    format.read = ReadPoTranslations;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт в PO...");
    format.exportCaption = QStringLiteral("Сохранить файл gettext PO");
    format.exportDone = QStringLiteral("Данные экспортированы в формат PO!");
    format.exportFailed = QStringLiteral("Не удалось экспортировать данные в формат PO");
    format.importAction = QStringLiteral("Импорт из PO...");
    format.exportSummary = QStringLiteral("записать файл gettext PO одного языка");
    format.writtenWhat = QStringLiteral("файл gettext PO языка КОД");
    format.fileNoun = QStringLiteral("файл gettext PO");
    return format;
}

// The PO template: the same entries, nothing translated yet.
SFileFormat Pot()
{
    SFileFormat format;
    format.id = QStringLiteral("pot");
    format.label = QStringLiteral("gettext POT");
    format.extension = QStringLiteral("pot");
    format.filter = QStringLiteral("*.pot");
    // No `read` is assigned, which is what keeps the template out of ImportFormatIds(); the import
    // texts are left unset for the same reason.
    format.write = WritePotFile;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт шаблона POT...");
    format.exportCaption = QStringLiteral("Сохранить шаблон gettext POT");
    format.exportDone = QStringLiteral("Шаблон POT сохранён!");
    format.exportFailed = QStringLiteral("Не удалось сохранить шаблон POT");
    format.exportSummary = QStringLiteral("записать шаблон gettext POT");
    format.writtenWhat = QStringLiteral("шаблон gettext POT");
    return format;
}

// The finished translations of one language as a translation memory for CAT
// tools: Translate Toolkit (and Weblate, which reads TMX through it) takes the
// second variant of a unit for the target whatever its language, so a file
// holds one pair of languages.
SFileFormat Tmx()
{
    SFileFormat format;
    format.id = QStringLiteral("tmx");
    format.label = QStringLiteral("TMX");
    format.extension = QStringLiteral("tmx");
    format.filter = QStringLiteral("*.tmx");
    format.oneLanguage = true;
    // Export only, like POT: without `read` the format is never offered by ImportFormatIds().
    format.write = WriteTmxFile;
    format.exportMenu = kExchangeMenu;
    format.exportAction = QStringLiteral("Экспорт памяти переводов TMX...");
    format.exportCaption = QStringLiteral("Сохранить память переводов TMX 1.4");
    format.exportDone = QStringLiteral("Память переводов сохранена в формате TMX!");
    format.exportFailed = QStringLiteral("Не удалось сохранить память переводов TMX");
    format.exportSummary = QStringLiteral("записать готовые переводы одного языка как память переводов TMX 1.4");
    format.writtenWhat = QStringLiteral("память переводов TMX 1.4: готовые переводы на язык КОД");
    return format;
}

} // namespace

// The list is built on the first call and then stays unchanged until the program ends, so
// references and pointers to its entries may be kept. C++ guarantees that the static is
// initialised once even if threads race for the first call.
const QVector<SFileFormat>& FileFormats()
{
    // A builder takes effect only when it is called here. The order matters as well: lookups scan
    // it from the front, and ImportFormatIds() returns its ids in this order.
    static const QVector<SFileFormat> formats = {ExcelXml(), GameXml(), Xlsx(), Csv(), Xliff(), Po(), Pot(), Tmx()};
    return formats;
}

// Compares ids exactly, case included: "csv" finds the CSV entry, "CSV" gives null. The first
// match wins, so ids must be unique. The pointer leads into the static list and must not be
// deleted.
const SFileFormat* FindFileFormat(const QString& id)
{
    for (const SFileFormat& format : FileFormats())
        if (format.id == id)
            return &format;
    return nullptr;
}

// A format counts as importable when its `read` is set, with no separate flag to keep in step. For
// the present list the result is excel, game, xlsx, csv, xliff, po.
QStringList ImportFormatIds()
{
    QStringList ids;
    for (const SFileFormat& format : FileFormats())
        if (format.read)
            ids << format.id;
    return ids;
}

// Joins ids for a sentence: commas between them, and the Russian "or" before the last. With excel,
// csv and po the result is "excel, csv или po"; with two ids there is no comma.
QString ChoiceOfIds(const QStringList& ids)
{
    // An empty list gives an empty string and a single id comes back alone. The check also
    // protects the line below, where last() requires a list that is not empty.
    if (ids.size() < 2)
        return ids.join(QString());
    return ids.mid(0, ids.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" или ") + ids.last();
}
