/*
 * Gives the fuzz targets their scratch files, the check that a project survives saving and
 * reading, and the exit for a broken rule. Raw input and serialized projects both go through
 * WriteBytes to paths that belong to this process. The round trip compares the bytes of two saves
 * with a read between them, and failures end in FuzzFailure.
 */
#include "FuzzSupport.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "LanguageCode.h"
#include "RefusedCharacter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

// The process id keeps targets running side by side apart: process 4321 with ".in" gets
// l10n-fuzz-4321.in.
QString ScratchPath(const char* suffix)
{
    return QDir::tempPath() + QStringLiteral("/l10n-fuzz-%1%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QLatin1String(suffix));
}

namespace {

void WriteBytes(const QString& path, const char* data, qint64 size)
{
    QFile file(path);
    // Truncating keeps the tail of a longer earlier input out of a shorter one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data, size) != size)
        FuzzFailure("cannot write the scratch file", path);
}

bool HoldsInvalidCode(const CDataStorage& store)
{
    if (!CheckLanguageCodes(store.languages, nullptr))
        return true;
    // A string can hold a text under a code that the language list lacks, so the list alone is not
    // enough.
    for (const SElement* element : store.allElements)
        for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text)
            if (!IsValidLanguageCode(text.key()))
                return true;
    return false;
}

} // namespace

QString WriteScratchFile(const uint8_t* data, size_t size)
{
    // One path for the whole process: each call overwrites the previous input.
    static const QString path = ScratchPath(".in");
    WriteBytes(path, reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

void CheckProjectRoundTrip(CDataStorage& store)
{
    QByteArray first;
    SFileError error;
    if (!store.SerializeProject(&first, &error)) {
        // Read from an earlier writer's file: saves once they are removed.
        if (CountUnwritableValues(store) > 0) {
            // Changes the caller's store. The count is zero before the call below, so the
            // recursion goes one level deep at most.
            RemoveUnwritableCharacters(store);
            if (CountUnwritableValues(store) > 0)
                FuzzFailure("removing the characters XML cannot carry left some");
            CheckProjectRoundTrip(store);
            return;
        }
        if (!HoldsInvalidCode(store))
            FuzzFailure("a project that was accepted cannot be saved", error.ToText());
        if (error.reason.isEmpty())
            FuzzFailure("a save failed without a reason");
        return;
    }
    static const QString path = ScratchPath(".zes");
    WriteBytes(path, first.constData(), first.size());
    CDataStorage again;
    again.filePath = path;
    if (!again.ReadProjectFile(&error))
        FuzzFailure("our own project file does not read back", error.ToText());
    QByteArray second;
    if (!again.SerializeProject(&second, &error))
        FuzzFailure("a project read from our own file cannot be saved", error.ToText());
    if (first != second)
        FuzzFailure("saving the read-back project gives other bytes");
}

void FuzzFailure(const char* what, const QString& detail)
{
    std::fprintf(stderr, "FUZZ FAILURE: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}
