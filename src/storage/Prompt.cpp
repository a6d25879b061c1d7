#include "Prompt.h"

namespace {

// Used until a program installs its own: declines every question, so library
// code never blocks on a question that nobody can answer.
class CDecliningPrompt final : public CPrompt
{
public:
    QString OpenFileName(QObject*, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QObject*, const QString&, const QString&) override { return {}; }
    bool Text(QObject*, const QString&, const QString&, const QString&, QString*) override
    {
        return false;
    }
    Button Message(QObject*, Kind, const QString&, const QString&, int buttons, Button) override
    {
        return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    }
    int Choose(QObject*, Kind, const QString&, const QString&, const QStringList& labels) override
    {
        return labels.size() - 1;
    }
};

CDecliningPrompt declining;
CPrompt* installed = &declining;

} // namespace

CPrompt::~CPrompt() = default;

CPrompt& CPrompt::Current()
{
    return *installed;
}

void CPrompt::Install(CPrompt* prompt)
{
    installed = prompt ? prompt : &declining;
}
