#pragma once

#include <QStringList>

// Which placeholders a text has. Without word from its catalog every syntax
// the check knows is compared, and whether a text is a format string is
// guessed from its reference; a gettext catalog's flags say it ("c-format",
// "no-c-format", "python-brace-format", "qt-format", …).
struct SPlaceholderSyntax
{
    bool printf = true;   // %s, %d, %1$s, %(name)s
    bool numbered = true; // %1, %L1
    bool braces = true;   // {0}, {name}
    // Declared format strings: every '%' of a printf one starts a
    // placeholder, a single brace of a brace one is an error.
    bool printfFormat = false;
    bool braceFormat = false;
};

// The syntaxes the flags name, only those when a flag names one the check
// knows (a "c-format" text's "{0}" is text); a "no-…-format" flag turns its
// syntax off; no such flag: every syntax, guessed.
SPlaceholderSyntax SyntaxOfFlags(const QStringList& flags);
