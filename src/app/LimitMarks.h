#pragma once

#include "LengthCheck.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class CProjectEditor;
struct SElement;
struct SGroup;

// Which texts of the open project are over their length limit, for the
// table's mark and the cell editor's live measure. A text is measured when a
// view first asks and again when it changed, or the limits or the project did;
// the fonts are named relative to the project file as it is now.
class CLimitMarks : public QObject
{
    Q_OBJECT

public:
    explicit CLimitMarks(CProjectEditor& editor, QObject* parent = nullptr);
    ~CLimitMarks() override;

    // The text of `language` over the limit that holds for it: true, with
    // how it stands in `verdict` when given.
    bool Over(const SGroup* group, const SElement* element, const QString& language,
              SLengthVerdict* verdict = nullptr);
    // Any text against a limit, as typed.
    SLengthVerdict Measure(const SLengthLimit& limit, const QString& text);

signals:
    // The limits changed, and with them may any mark.
    void marksChanged();

private:
    struct SMeasured
    {
        QString text; // as measured: shares the string's own
        SLengthVerdict verdict;
        bool measured = false;
    };

    // The measure of the project's folder (the fonts are named relative to it).
    CLengthCheck& Lengths();

    CProjectEditor& editor;
    std::unique_ptr<CLengthCheck> lengths;
    QString lengthsFolder;
    QHash<const SElement*, QHash<QString, SMeasured>> measured; // by language
};
