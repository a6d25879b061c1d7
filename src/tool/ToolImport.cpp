// Reading translation files: "languages" and "import".

#include "Tool.h"

int RunLanguages(const SToolArguments&)
{
    return FailWith(QStringLiteral("импорт переводов ещё не готов"));
}

int RunImport(const SToolArguments&)
{
    return FailWith(QStringLiteral("импорт переводов ещё не готов"));
}
