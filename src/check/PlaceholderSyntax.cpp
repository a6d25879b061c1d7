/*
 * Turns the format flags of a catalog entry into the placeholder syntaxes a check compares. Each
 * flag is cut down to a language name and sorted into a family, which is marked as named or
 * refused. The marks are combined once the flags are read, so their order does not matter.
 */
#include "PlaceholderSyntax.h"

namespace {

enum class EFamily { None, Printf, Numbered, Braces };

// gettext's format names by the placeholders this check compares for them.
EFamily FamilyOf(QStringView language)
{
    static const char* const printf[] = {"c", "objc", "python", "php", "perl", "javascript", "awk", "lua",
                                         "object-pascal", "gcc-internal", "gfc-internal", "tcl", "java-printf",
                                         "elisp", "librep"};
    static const char* const numbered[] = {"qt", "qt-plural", "kde", "kde-kuit", "boost", "ycp"};
    static const char* const braces[] = {"python-brace", "csharp", "java", "perl-brace", "rust", "c++"};
    for (const char* name : printf)
        if (language == QLatin1String(name))
            return EFamily::Printf;
    for (const char* name : numbered)
        if (language == QLatin1String(name))
            return EFamily::Numbered;
    for (const char* name : braces)
        if (language == QLatin1String(name))
            return EFamily::Braces;
    return EFamily::None;
}

} // namespace

SPlaceholderSyntax SyntaxOfFlags(const QStringList& flags)
{
    // Indexed by EFamily. Languages that belong to no family share slot None, which is not read
    // afterwards.
    bool named[4] = {};
    bool refused[4] = {};
    for (const QString& flag : flags) {
        if (!flag.endsWith(QLatin1String("-format")))
            continue;
        // "-format" is 7 characters: "no-c-format" becomes "no-c" here, and "c" once the prefix is
        // cut.
        QStringView language = QStringView(flag).chopped(7);
        const bool no = language.startsWith(QLatin1String("no-"));
        if (no)
            language = language.mid(3);
        const int family = int(FamilyOf(language));
        (no ? refused : named)[family] = true;
    }
    // A flag of an unknown language does not count as a declaration, so it leaves the other
    // syntaxes on.
    const bool declared = named[int(EFamily::Printf)] || named[int(EFamily::Numbered)] || named[int(EFamily::Braces)];
    auto on = [&](EFamily family) {
        return declared ? named[int(family)] : !refused[int(family)];
    };
    SPlaceholderSyntax syntax;
    syntax.printf = on(EFamily::Printf);
    syntax.numbered = on(EFamily::Numbered);
    syntax.braces = on(EFamily::Braces);
    syntax.printfFormat = named[int(EFamily::Printf)];
    syntax.braceFormat = named[int(EFamily::Braces)];
    return syntax;
}
