#pragma once

#include <QString>
#include <QStringList>

class QObject;

// Every modal question of the program (file dialogs, text input, message
// boxes) goes through the prompt that is installed. The editor installs one
// that shows Qt's standard dialogs; the command-line tool and the tests install
// their own. Parents are passed as QObject so that the library needs no widgets;
// nullptr means "no parent".
class CPrompt
{
public:
    // Same values as QMessageBox::StandardButton.
    enum Button {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Yes = 0x00004000,
        No = 0x00010000,
        Cancel = 0x00400000,
    };
    enum class Kind { Information, Question, Critical };

    virtual ~CPrompt();

    // The filter is passed both as filter and as selected filter; an empty
    // result means the user cancelled.
    virtual QString OpenFileName(QObject* parent, const QString& caption, const QString& filter) = 0;
    virtual QString SaveFileName(QObject* parent, const QString& caption, const QString& filter) = 0;
    // Returns false when the user cancelled.
    virtual bool Text(QObject* parent, const QString& title, const QString& label,
                      const QString& initial, QString* answer) = 0;
    // `buttons` is an OR of Button values; `defaultButton` is the one Enter
    // presses (a destructive question makes it No); NoButton leaves the choice to the toolkit.
    virtual Button Message(QObject* parent, Kind kind, const QString& title, const QString& text,
                           int buttons, Button defaultButton = NoButton) = 0;
    // A question whose answers are buttons with their own labels, in order;
    // the last one, which must lose nothing, is also the answer of Enter, of
    // Escape and of the box's close control. Returns the index of the chosen label.
    virtual int Choose(QObject* parent, Kind kind, const QString& title, const QString& text,
                       const QStringList& labels) = 0;

    static CPrompt& Current();
    // Not owned; the installed prompt must outlive its use. nullptr restores
    // the prompt that answers every question with "cancel".
    static void Install(CPrompt* prompt);
};
