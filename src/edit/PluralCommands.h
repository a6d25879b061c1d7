#pragma once

#include "EditCommand.h"

#include "PluralCategory.h"
#include "StringExtra.h"

#include <QSharedDataPointer>
#include <QString>

#include <optional>

// A string made plural, with the placeholder of its number, or single; undone,
// it has back what it held beside its texts, its forms with it.
class CPluralCommand : public CEditCommand
{
public:
    CPluralCommand(CProjectEditor& editor, SGroup* group, SElement* element, bool plural,
                   const QString& numberPlaceholder);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    SGroup* group;
    SElement* element;
    bool plural;
    QString numberPlaceholder;
    QSharedDataPointer<SStringExtra> before;
};

// One form of one language of a plural string; Other is the string's text.
class CFormEditCommand : public CEditCommand
{
public:
    CFormEditCommand(CProjectEditor& editor, SGroup* group, SElement* element, const QString& language,
                     EPluralCategory category, std::optional<QString> value);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    void Swap();

    SGroup* group;
    SElement* element;
    QString language;
    EPluralCategory category;
    std::optional<QString> other;
    QSharedDataPointer<SStringExtra> otherExtra;
    bool statesWorkedOut = false;
    bool statesChange = false;
};
