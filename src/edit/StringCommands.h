#pragma once

#include "EditCommand.h"

#include "Places.h"
#include "StringExtra.h"
#include "TextState.h"

#include <QSharedDataPointer>
#include <QString>

#include <optional>

// One cell: the identifier, the comment or the text of one language. The
// command holds the value the string does not hold now and swaps it in; a
// text also brings the states its edit gives the string's translations
// (ExtraAfterEdit), worked out once and then swapped the same way.
class CCellEditCommand : public CEditCommand
{
public:
    CCellEditCommand(CProjectEditor& editor, SGroup* group, SElement* element, EStringField field,
                     const QString& language, std::optional<QString> value);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

    EStringField Field() const { return field; }
    const QString& Language() const { return language; }

private:
    void Swap();

    SGroup* group;
    SElement* element;
    EStringField field;
    QString language;
    std::optional<QString> other;
    QSharedDataPointer<SStringExtra> otherExtra;
    bool statesWorkedOut = false;
    bool statesChange = false;
};

// The state of one translation marked by the user: Translated or Approved.
class CTextStateCommand : public CEditCommand
{
public:
    CTextStateCommand(CProjectEditor& editor, SGroup* group, SElement* element, const QString& language,
                      ETextState state);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    SGroup* group;
    SElement* element;
    QString language;
    QSharedDataPointer<SStringExtra> other;
};

// A new string at the end of a group, with an empty text in every language.
class CAddStringCommand : public CEditCommand
{
public:
    CAddStringCommand(CProjectEditor& editor, SGroup* group);
    ~CAddStringCommand() override;

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;
    SElement* Element() const { return element; }

private:
    SGroup* group;
    SElement* element;
    SElementPlace place;
};

// Strings of any groups to the end of another, in the order given.
class CMoveStringsCommand : public CEditCommand
{
public:
    CMoveStringsCommand(CProjectEditor& editor, QVector<QPair<SGroup*, SElement*>> strings, SGroup* target);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    QVector<QPair<SGroup*, SElement*>> strings;
    SGroup* target;
    SMovedStrings moved;
};

// Strings of any groups, each list of the project walked once however many.
class CDeleteStringsCommand : public CEditCommand
{
public:
    CDeleteStringsCommand(CProjectEditor& editor, QVector<QPair<SGroup*, SElement*>> strings);
    ~CDeleteStringsCommand() override;

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;
    qint64 Bytes() const override;
    void Drop() override;

private:
    QVector<QPair<SGroup*, SElement*>> strings;
    SDetachedStrings detached;
};
