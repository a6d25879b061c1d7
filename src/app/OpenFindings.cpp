/*
 * Turns the findings of a project read into one information message: the path and a shortened list
 * come first, then sentences on what the next save will do, chosen by severity and by the
 * refused-character flag. An empty list shows nothing.
 */
#include "OpenFindings.h"

#include "Prompt.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace {

// Enough to name the strings to fix without a message taller than the screen.
constexpr int kShownFindings = 20;

bool Any(const FindingList& findings, SFinding::ESeverity severity)
{
    return std::any_of(findings.begin(), findings.end(),
                       [severity](const SFinding& finding) { return finding.severity == severity; });
}

} // namespace

void ShowOpenFindings(QObject* parent, const QString& path, const FindingList& findings)
{
    if (findings.isEmpty())
        return;
    QStringList text{QStringLiteral("Проект %1 открыт, но в нём найдено то, о чём нужно знать:")
                         .arg(QDir::toNativeSeparators(path)),
                     FindingsText(findings, kShownFindings)};
    // Refused characters are asked about before other errors because a save can offer to remove
    // them. When both kinds are present, only this sentence appears, not the general error one.
    // The warning sentence is tested separately, so it can follow either or stand alone.
    const bool characters = std::any_of(findings.begin(), findings.end(),
                                        [](const SFinding& finding) { return finding.refusedCharacter; });
    if (characters)
        text << QStringLiteral("Проект не сохранится, пока символы, которые нельзя записать в XML, не удалены: "
                               "при сохранении будет предложено удалить их.");
    else if (Any(findings, SFinding::ESeverity::Error))
        text << QStringLiteral("Проект не сохранится, пока это не исправлено.");
    if (Any(findings, SFinding::ESeverity::Warning))
        text << QStringLiteral("При сохранении проект будет записан иначе, чем он записан в файле сейчас.");
    CPrompt::Current().Message(parent, CPrompt::Kind::Information, QStringLiteral("Проект открыт с замечаниями"),
                               text.join(QStringLiteral("\n\n")), CPrompt::Ok);
}
