#pragma once

#include "EditCommand.h"

#include "CDataStorage.h"
#include "ProjectEditor.h"

#include <QStringList>

#include <utility>
#include <vector>

// The language list replaced by another (one code added or removed).
class CLanguagesCommand : public CEditCommand
{
public:
    CLanguagesCommand(CProjectEditor& editor, const QStringList& after);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    QStringList before;
    QStringList after;
};

// Texts of many strings, per language: only the strings that change, each
// with the text it does not hold now (none: no text in that language). New
// reference texts send the strings' translations to review, as an edit does.
class CTextsCommand : public CEditCommand
{
public:
    using SLanguageTexts = std::pair<QString, std::vector<STextChange>>;

    CTextsCommand(CProjectEditor& editor, const QString& text, std::vector<SLanguageTexts> changes);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;
    qint64 Bytes() const override;
    void Drop() override;

private:
    void Swap();
    void WorkOutStates();

    std::vector<SLanguageTexts> changes;
    std::vector<CProjectEditor::SExtraChange> states;
    bool statesWorkedOut = false;
};

// Whole values of groups and strings (the repair of unwritable characters).
// New length limits of strings or of a group.
class CLimitsCommand : public CEditCommand
{
public:
    CLimitsCommand(CProjectEditor& editor, std::vector<CProjectEditor::SLimitChange> changes);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    std::vector<CProjectEditor::SLimitChange> changes;
};

class CValuesCommand : public CEditCommand
{
public:
    CValuesCommand(CProjectEditor& editor, std::vector<CProjectEditor::SValues> values);

    void redo() override;
    void undo() override;
    SEditPlace Place() const override;

private:
    std::vector<CProjectEditor::SValues> values;
};
