/*
 * Implements the abstract prompt with no state of its own, so the one object main installs can
 * serve the whole run.
 */
#pragma once

#include "Prompt.h"

// The editor's prompt: Qt's standard dialogs, called with exactly the
// arguments the commands pass.
class CWidgetPrompt final : public CPrompt
{
public:
    QString OpenFileName(QObject* parent, const QString& caption, const QString& filter) override;
    QString SaveFileName(QObject* parent, const QString& caption, const QString& filter) override;
    // Read `*answer` only after a true: a cancel overwrites it as well.
    bool Text(QObject* parent, const QString& title, const QString& label, const QString& initial,
              QString* answer) override;
    Button Message(QObject* parent, Kind kind, const QString& title, const QString& text,
                   int buttons, Button defaultButton) override;
    // Returns an index into `labels`, the last one when the dialog is dismissed.
    int Choose(QObject* parent, Kind kind, const QString& title, const QString& text,
               const QStringList& labels) override;
};
