// The game XML: every string with an identifier, flat, with its texts.

#include "CDataStorage.h"
#include "LanguageCode.h"
#include "XmlWriter.h"

bool CDataStorage::WriteGameXML(const QString& path, SFileError* error)
{
    return WriteXmlFile(
        path,
        [this](CXmlWriter& out, SFileError* e) {
            if (!CheckLanguageCodes(languages, e))
                return false;
            out.StartElement(QLatin1String("localization"));
            out.Attribute(QLatin1String("version"), QStringLiteral("ZES"));
            WriteLanguages(out);
            out.StartElement(QLatin1String("strings"));
            if (!WriteStrings(out, rootGroup, true, e))
                return false;
            out.EndElement();
            out.EndElement();
            return true;
        },
        // Written again from the project at any time: no wait for the disk.
        error, COutputFile::EFlush::Lazily);
}
