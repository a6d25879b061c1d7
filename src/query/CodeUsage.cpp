/*
 * Compares the identifiers a source tree mentions with the keys of a project's strings, in both
 * directions. The pattern comes first, from a small text file beside the project or from the
 * built-in default. The search then walks the folder, gathers the first mention of each identifier
 * into one hash shared by all files, and checks that hash against the keys met in a walk of the
 * groups. Bad patterns and folders are refused before any source file is read.
 */
#include "CodeUsage.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const qint64 largestFile = 16 * 1024 * 1024;

// A NUL among the first bytes: an image, an archive, a compiled file.
bool IsText(const QByteArray& bytes)
{
    return !bytes.left(8192).contains('\0');
}

// Each identifier the file names, with the line of its first mention.
void Collect(const QString& path, const QString& shown, const QRegularExpression& pattern,
             QHash<QString, SCodeUsage::SMissing>* used)
{
    QFile file(path);
    // A file of exactly 16 MiB is still read; one that is larger or cannot be opened is skipped
    // without an error.
    if (file.size() > largestFile || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (!IsText(bytes))
        return;
    const QString text = QString::fromUtf8(bytes);
    // With a capture group only its text counts, so the default pattern yields menu_start without
    // the quotes; otherwise the whole match is the identifier.
    const int group = pattern.captureCount() > 0 ? 1 : 0;
    int line = 1;
    int counted = 0;
    for (auto match = pattern.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString key = found.captured(group);
        if (key.isEmpty() || used->contains(key))
            continue;
        line += text.midRef(counted, found.capturedStart(group) - counted).count(QLatin1Char('\n'));
        counted = found.capturedStart(group);
        used->insert(key, {key, shown, line});
    }
}

} // namespace

QString DefaultCodePattern()
{
    return QStringLiteral("[\"']([A-Za-z_][A-Za-z0-9_.\\-]*)[\"']");
}

QString ProjectCodePatternPath(const QString& projectFile)
{
    const QFileInfo info(projectFile);
    // Only the last suffix is dropped: "game.v2.zes" gives "game.v2.code-pattern.txt".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".code-pattern.txt"));
}

bool ProjectCodePattern(const QString& projectFile, QString* pattern, SFileError* error)
{
    *pattern = DefaultCodePattern();
    const QString path = ProjectCodePatternPath(projectFile);
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, path, file.errorString());
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of a CRLF file, which would otherwise become
        // part of the pattern.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#'))) {
            *pattern = trimmed;
            break;
        }
    }
    return true;
}

// Results are appended to `usage` without clearing it, so pass a fresh one.
bool FindCodeUsage(const CDataStorage& store, const QString& sources, const QString& pattern,
                   SCodeUsage* usage, SFileError* error)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return Fail(error, QString(), QStringLiteral("шаблон «%1» неверен: %2 (позиция %3)")
                                          .arg(pattern, expression.errorString())
                                          .arg(expression.patternErrorOffset() + 1));
    const QDir root(QFileInfo(sources).absoluteFilePath());
    if (!QFileInfo(sources).isDir())
        return Fail(error, sources, QStringLiteral("это не папка исходных текстов"));
    QHash<QString, SCodeUsage::SMissing> used;
    // Hidden folders (.git, .cache) are not the game's code; QDir::Hidden off leaves them out.
    QDirIterator files(root.path(), QDir::Files | QDir::NoDotAndDotDot | QDir::Readable,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    std::sort(paths.begin(), paths.end());   // the first mention is the same on every system
    for (const QString& path : qAsConst(paths)) {
        Collect(path, root.relativeFilePath(path), expression, &used);
        ++usage->files;
    }
    QSet<QString> keys;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements)) {
            if (element->key.isEmpty())
                continue;
            // Kept for the reverse check below; strings sharing an unmentioned key are each listed
            // as unused.
            keys.insert(element->key);
            if (!used.contains(element->key))
                usage->unused.append({group, element});
        }
    });
    for (const SCodeUsage::SMissing& mention : qAsConst(used))
        if (!keys.contains(mention.key))
            usage->missing.append(mention);
    // QHash has no stable order, and its keys are unique, so sorting by key makes the list
    // repeatable.
    std::sort(usage->missing.begin(), usage->missing.end(),
              [](const SCodeUsage::SMissing& a, const SCodeUsage::SMissing& b) { return a.key < b.key; });
    return true;
}
