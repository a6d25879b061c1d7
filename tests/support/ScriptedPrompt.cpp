/*
 * Answers the program's questions from a queue, so that a test can run without a user. A test
 * fills the queue through the Answer methods in the order the questions will come. Each question
 * is first recorded in calls, and Next then hands out the front answer if its kind fits. Count and
 * Titles let the test check afterwards what was asked.
 */
#include "ScriptedPrompt.h"

#include <QTest>

CScriptedPrompt::CScriptedPrompt()
{
    CPrompt::Install(this);
}

CScriptedPrompt::~CScriptedPrompt()
{
    // Clears the installed prompt, which would otherwise point to a destroyed object. An earlier
    // prompt is not restored.
    CPrompt::Install(nullptr);
}

void CScriptedPrompt::AnswerFile(const QString& path)
{
    answers.append({QStringLiteral("file"), path, true, NoButton});
}

void CScriptedPrompt::AnswerText(const QString& text, bool ok)
{
    answers.append({QStringLiteral("text"), text, ok, NoButton});
}

void CScriptedPrompt::AnswerButton(Button button)
{
    answers.append({QStringLiteral("button"), QString(), true, button});
}

void CScriptedPrompt::AnswerChoice(const QString& label)
{
    answers.append({QStringLiteral("choice"), label, true, NoButton});
}

// Counts by the recorded kind, which can differ from the kind of the answer: file questions are
// recorded as "open" or "save" but both take a "file" answer.
int CScriptedPrompt::Count(const QString& kind) const
{
    int n = 0;
    for (const SPromptCall& call : calls)
        n += call.kind == kind;
    return n;
}

QStringList CScriptedPrompt::Titles() const
{
    QStringList titles;
    for (const SPromptCall& call : calls)
        titles << call.title;
    return titles;
}

// The caller must have appended its call already, since the failure message reads calls.last(). An
// answer of the wrong kind stays in the queue.
CScriptedPrompt::SAnswer CScriptedPrompt::Next(const QString& kind)
{
    if (answers.isEmpty() || answers.first().kind != kind) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: %1 \"%2\"")
                                    .arg(calls.last().kind, calls.last().title)),
                     __FILE__, __LINE__);
        // qFail records the failure but does not leave the function, so the dialog code still
        // needs a result: it gets an empty, cancelled answer.
        return {kind, QString(), false, Cancel};
    }
    return answers.takeFirst();
}

QString CScriptedPrompt::OpenFileName(QObject* parent, const QString& caption, const QString& filter)
{
    calls.append({QStringLiteral("open"), parent, caption, filter, QString(), 0, {}});
    return Next(QStringLiteral("file")).text;
}

QString CScriptedPrompt::SaveFileName(QObject* parent, const QString& caption, const QString& filter)
{
    calls.append({QStringLiteral("save"), parent, caption, filter, QString(), 0, {}});
    return Next(QStringLiteral("file")).text;
}

bool CScriptedPrompt::Text(QObject* parent, const QString& title, const QString& label,
                           const QString& initial, QString* answer)
{
    calls.append({QStringLiteral("text"), parent, title, label, initial, 0, {}});
    const SAnswer next = Next(QStringLiteral("text"));
    *answer = next.text;
    // The text is handed over even when ok is false.
    return next.ok;
}

namespace {

// Indexed by the value of Kind, so the order here must follow that enum.
const char* const kindNames[] = {"information", "question", "critical"};

} // namespace

CPrompt::Button CScriptedPrompt::Message(QObject* parent, Kind kind, const QString& title,
                                         const QString& text, int buttons, Button defaultButton)
{
    calls.append({QString::fromLatin1(kindNames[int(kind)]), parent, title, text, QString(), buttons, {},
                  int(defaultButton)});
    // These messages offer no real choice, so they are recorded but use up no queued answer.
    if (kind == Kind::Information || (kind == Kind::Critical && buttons == Ok))
        return Ok;
    return Next(QStringLiteral("button")).button;
}

// An answer that is none of the labels fails the test, as an unexpected question does.
int CScriptedPrompt::Choose(QObject* parent, Kind kind, const QString& title, const QString& text,
                            const QStringList& labels)
{
    calls.append({QString::fromLatin1(kindNames[int(kind)]), parent, title, text, QString(), 0, labels});
    const SAnswer next = Next(QStringLiteral("choice"));
    // An empty answer, which is also what Next returns on failure, picks the last label: index 2
    // of three.
    if (next.text.isEmpty())
        return labels.size() - 1;
    const int chosen = labels.indexOf(next.text);
    if (chosen < 0)
        QTest::qFail(qPrintable(QStringLiteral("no button \"%1\" in \"%2\"").arg(next.text, title)),
                     __FILE__, __LINE__);
    return chosen < 0 ? labels.size() - 1 : chosen;
}
