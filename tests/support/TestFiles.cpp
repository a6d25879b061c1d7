/*
 * Moves whole documents between disk and memory for the tests and explains a mismatch between two
 * of them. A comparison goes through SameBytes, which fills its explanation from DiffExcerpt only
 * when the bytes differ. Reading and writing report no failure: an unreadable file looks like an
 * empty one.
 */
#include "TestFiles.h"

#include "FileFormats.h"

#include <QFile>
#include <QList>

const SFileFormat& Format(const QString& id)
{
    const SFileFormat* format = FindFileFormat(id);
    if (!format)
        qFatal("no file format \"%s\"", qPrintable(id));
    return *format;
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString TestData(const QString& name)
{
    return QStringLiteral(L10N_TEST_DATA "/") + name;
}

QString DiffExcerpt(const QByteArray& got, const QByteArray& expected)
{
    const QList<QByteArray> a = got.split('\n');
    const QList<QByteArray> b = expected.split('\n');
    int line = 0;
    // When one document is the beginning of the other, this stops where the shorter one ends.
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    QString text = QStringLiteral("first difference at line %1\n").arg(line + 1);
    for (int i = qMax(0, line - 2); i <= line + 2; ++i) {
        // The text goes in last, so a "%1" inside the compared line is left as it is.
        text += QStringLiteral("  got      %1: %2\n").arg(i + 1).arg(
            i < a.size() ? QString::fromUtf8(a[i]) : QStringLiteral("<end>"));
        text += QStringLiteral("  expected %1: %2\n").arg(i + 1).arg(
            i < b.size() ? QString::fromUtf8(b[i]) : QStringLiteral("<end>"));
    }
    return text;
}

bool SameBytes(const QByteArray& got, const QByteArray& expected, QString* why)
{
    if (got == expected)
        return true;
    *why = DiffExcerpt(got, expected);
    return false;
}
