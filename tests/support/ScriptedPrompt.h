#pragma once

#include "Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// One question the program asked.
struct SPromptCall
{
    QString kind;    // "open", "save", "text", "information", "question", "critical"
    QObject* parent = nullptr;
    QString title;   // caption of file dialogs, title of the others
    QString text;    // label of text input, text of message boxes, filter of file dialogs
    QString initial; // initial text of text input
    int buttons = 0;
    QStringList labels;   // of a question with labelled buttons
    int defaultButton = 0;
};

// A prompt for tests: records every question and returns the answers queued
// with the Answer* calls, in order. A question without a queued answer fails
// the running test and is answered with "cancel".
class CScriptedPrompt final : public CPrompt
{
public:
    CScriptedPrompt();   // installs itself
    ~CScriptedPrompt() override;   // restores the declining prompt

    void AnswerFile(const QString& path);   // also "" for cancel
    void AnswerText(const QString& text, bool ok = true);
    void AnswerButton(Button button);
    void AnswerChoice(const QString& label);   // also "" for Escape

    QList<SPromptCall> calls;
    int Count(const QString& kind) const;
    QStringList Titles() const;

    QString OpenFileName(QObject* parent, const QString& caption, const QString& filter) override;
    QString SaveFileName(QObject* parent, const QString& caption, const QString& filter) override;
    bool Text(QObject* parent, const QString& title, const QString& label, const QString& initial,
              QString* answer) override;
    Button Message(QObject* parent, Kind kind, const QString& title, const QString& text,
                   int buttons, Button defaultButton) override;
    int Choose(QObject* parent, Kind kind, const QString& title, const QString& text,
               const QStringList& labels) override;

private:
    struct SAnswer { QString kind; QString text; bool ok = true; Button button = NoButton; };
    SAnswer Next(const QString& kind);
    QList<SAnswer> answers;
};
