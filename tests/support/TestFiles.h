#pragma once

#include <QByteArray>
#include <QString>

struct SFileFormat;

// Reads a whole file; an empty array when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// The format of FileFormats() with that id; the test stops when there is none.
const SFileFormat& Format(const QString& id);
inline const SFileFormat& Format(const char* id)
{
    return Format(QString::fromLatin1(id));
}
// A fixture under tests/data.
QString TestData(const QString& name);
// When two documents differ: the lines around the first difference, got and
// expected, for a failure message that shows the fault at once.
QString DiffExcerpt(const QByteArray& got, const QByteArray& expected);

// Compares with an excerpt on failure; use as QVERIFY2(SameBytes(a, b, &why), qPrintable(why)).
bool SameBytes(const QByteArray& got, const QByteArray& expected, QString* why);
