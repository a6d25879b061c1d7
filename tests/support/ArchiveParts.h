#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The parts of a zip archive (an .xlsx workbook) by name, for comparing
// workbooks by the XML inside them rather than by the archive's bytes, which
// hold the time of writing. Empty when the archive cannot be read.
QMap<QString, QByteArray> ArchiveParts(const QString& path);
// Writes the parts as a zip archive (deflated), in the order of their names.
bool WriteArchiveParts(const QString& path, const QMap<QString, QByteArray>& parts);
