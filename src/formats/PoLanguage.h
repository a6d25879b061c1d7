#pragma once

#include <QByteArray>
#include <QString>

class CImportSink;

// A field of a PO header entry ("Language", "Content-Type"), trimmed; empty
// when the header lacks it.
QByteArray PoHeaderField(const char* header, const char* name);

// Hands the language of a PO file to the import and returns its slot. The
// header's Language field names it. A file without one (older Poedit, Translate
// Toolkit's xliff2po) may still name it in X-Poedit-Language or Language-Team
// ("German <de@li.org>"): such a name counts only when it is exactly, case
// aside, the English name of a language in Qt's locale data (CLDR), which
// gives its ISO 639 code; a native name ("Deutsch"), one with a script or
// country ("Chinese (Traditional)", or X-Poedit-Country beside it) or the
// template's placeholder "LANGUAGE" name none. Then the file name, when it is
// a locale as gettext names catalogs ("de.po", "pt_BR.po"). When the file
// names none, or the header's name and the file name disagree, its texts go
// to the language the user chooses.
// `code`, when given, receives the code the file names (empty: none).
int AddPoLanguage(CImportSink& sink, const char* header, const QString& path, QString* code = nullptr);
