#pragma once

#include <QByteArray>
#include <QString>

// Documents in other encodings than UTF-8, decoded before a UTF-8 reader
// parses them.

// The encoding a document is written in, from its first bytes: the
// byte-order mark ("UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"), else the
// name its XML declaration gives, else "UTF-8".
QByteArray XmlEncodingOf(const QByteArray& head);
bool IsUtf8Encoding(const QByteArray& name);

// The whole document in UTF-8, without a byte-order mark. False, with the
// reason naming the encoding, when Qt knows no such encoding or the bytes are
// not text in it.
bool TranscodeToUtf8(const QByteArray& bytes, const QByteArray& encoding, QByteArray* utf8, QString* reason);
