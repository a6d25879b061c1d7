/*
 * Keeps a project's word list in a plain text file named after the project file. Reading and
 * adding both go through one line reader, which treats a missing file as empty and rejects bytes
 * that are not UTF-8. Adding is a full cycle: read every line, find the place, insert, and write
 * the whole file again, so comments and blank lines pass through it too.
 */
#include "ProjectWords.h"

#include "OutputFile.h"
#include "Utf8Check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsWordLine(const QString& line)
{
    return !line.isEmpty() && !line.startsWith(QLatin1Char('#'));
}

// The file's lines as they are; a missing file has none.
bool ReadLines(const QString& path, QStringList* lines, SFileError* error)
{
    lines->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, path, QStringLiteral("не удалось прочитать словарь проекта: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    const qint64 invalid = FirstInvalidUtf8(bytes.constData(), size_t(bytes.size()));
    if (invalid >= 0) {
        const qint64 line = bytes.left(int(invalid)).count('\n') + 1;
        const qint64 column = invalid - bytes.lastIndexOf('\n', int(invalid) - 1);
        return Fail(error, path, QStringLiteral("словарь проекта не в кодировке UTF-8"), line, column);
    }
    *lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Text ending in a newline splits into one empty piece too many. Dropping it keeps
    // AddProjectWord, which ends the file with a newline itself, from adding a blank line on each
    // write.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    // Lines lose a trailing CR here, so a CRLF file is written back with plain LF after a word is
    // added.
    for (QString& line : *lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return true;
}

} // namespace

QString ProjectWordsPath(const QString& projectFile)
{
    const QFileInfo info(projectFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".words.txt"));
}

bool ReadProjectWords(const QString& path, QStringList* words, SFileError* error)
{
    QStringList lines;
    if (!ReadLines(path, &lines, error))
        return false;
    // Cleared only after a successful read, so a failure leaves the caller's list as it was.
    words->clear();
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (IsWordLine(word))
            words->append(word);
    }
    return true;
}

bool AddProjectWord(const QString& path, const QString& word, SFileError* error)
{
    QStringList lines;
    if (!ReadLines(path, &lines, error))
        return false;
    // The line count doubles as "no place found yet". The loop goes on after a place is found,
    // because an exact duplicate further down must still end the call without a write. Adding
    // "Boris" to "# names", "Anna", "Mira" gives 2, just before "Mira".
    int at = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        const QString listed = lines[i].trimmed();
        if (listed == word)
            return true;
        if (IsWordLine(listed) && at == lines.size() && listed.compare(word, Qt::CaseInsensitive) > 0)
            at = i;
    }
    lines.insert(at, word);
    COutputFile output;
    if (!output.Open(path, error, COutputFile::EFlush::ToDisk))
        return false;
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (output.Device()->write(bytes) != bytes.size()) {
        output.Cancel();
        return Fail(error, path, QStringLiteral("не удалось записать словарь проекта"));
    }
    return output.Commit(error);
}
