// The .xlsx import reader past the archive: the input is a worksheet part,
// optionally followed by "\n@@\n" and a shared-strings part (else an empty
// one), packed into a valid archive with a fixed workbook, so that every
// input reaches the XML walkers (mutated compressed bytes mostly stop at the
// archive's checks).

#include "FuzzSupport.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>

namespace {

// The archive's entry point: it leads a reader from the package root to xl/workbook.xml.
const char kRels[] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The one sheet is tied by r:id "rId1" to the entry of that id in kWorkbookRels; the "rId1" in
// kRels belongs to another part and does not clash.
const char kWorkbook[] = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Targets here are relative to xl/, so "worksheets/sheet1.xml" must match the entry added as
// "xl/worksheets/sheet1.xml".
const char kWorkbookRels[] = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                             "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                             "2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";

// Writes one entry whole, with method 0: stored, not compressed. Any failing step ends in
// FuzzFailure, since a half-written archive would test the wrong thing.
void Add(zipFile zip, const char* name, const QByteArray& content)
{
    // Zeroed, so no clock time enters the archive and the same input packs the same way each run.
    zip_fileinfo info = {};
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) != ZIP_OK
        || zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) != ZIP_OK
        || zipCloseFileInZip(zip) != ZIP_OK)
        FuzzFailure("cannot write the scratch archive");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    // Only the first separator counts; later ones stay in the shared strings. For "A\n@@\nB" split
    // is 1, so the sheet is left(1) = "A" and the strings are mid(1 + 4) = "B".
    const int split = input.indexOf("\n@@\n");
    const QString path = ScratchPath(".sheet.xlsx");
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        FuzzFailure("cannot create the scratch archive", path);
    Add(zip, "_rels/.rels", kRels);
    Add(zip, "xl/workbook.xml", kWorkbook);
    Add(zip, "xl/_rels/workbook.xml.rels", kWorkbookRels);
    Add(zip, "xl/worksheets/sheet1.xml", split < 0 ? input : input.left(split));
    Add(zip, "xl/sharedStrings.xml", split < 0 ? QByteArray("<sst/>") : input.mid(split + 4));
    // Closing writes the archive's central directory, so it must come before the file is read
    // back.
    zipClose(zip, nullptr);
    QFile archive(path);
    if (!archive.open(QIODevice::ReadOnly))
        FuzzFailure("cannot read the scratch archive", path);
    const QByteArray bytes = archive.readAll();
    FuzzImport(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), "xlsx");
    return 0;
}
