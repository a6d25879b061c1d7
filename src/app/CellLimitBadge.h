#pragma once

#include "LengthLimit.h"

#include <QLabel>
#include <QPointer>

class CLimitMarks;
class CTextEdit;

// How the text in an open cell editor stands against its length limit
// ("42 / 40", "312 px / 300 px, 2 строки из 2"), red past it, measured on each
// keystroke. It sits just under the editor (above it at the bottom of the
// table), so that it hides no text, and goes with the editor.
class CCellLimitBadge : public QLabel
{
    Q_OBJECT

public:
    CCellLimitBadge(CTextEdit* editor, const SLengthLimit& limit, CLimitMarks& marks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Measure();
    void Place();

    QPointer<CTextEdit> editor;
    SLengthLimit limit;
    CLimitMarks& marks;
};
