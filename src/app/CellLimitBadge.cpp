/*
 * Shows a live length measurement beside an open cell editor. Each text change measures the text
 * again through the shared CLimitMarks, and the new label size leads to a new placement. An event
 * filter on the editor makes the label follow its moves, resizes and visibility.
 */
#include "CellLimitBadge.h"

#include "LimitMarks.h"
#include "TextEdit.h"
#include "Tints.h"

#include <QEvent>

CCellLimitBadge::CCellLimitBadge(CTextEdit* editor, const SLengthLimit& limit, CLimitMarks& marks)
    : QLabel(editor->parentWidget())
    , editor(editor)
    , limit(limit)
    , marks(marks)
{
    setAutoFillBackground(true);
    setMargin(2);
    setFrameShape(QFrame::Box);
    connect(editor, &CTextEdit::textChanged, this, &CCellLimitBadge::Measure);
    // The badge is a child of the editor's parent, not of the editor, so it has to be told to go.
    connect(editor, &QObject::destroyed, this, &QObject::deleteLater);
    editor->installEventFilter(this);
    Measure();
    Place();
    setVisible(editor->isVisible());
}

void CCellLimitBadge::Measure()
{
    if (!editor)
        return;
    const SLengthVerdict verdict = marks.Measure(limit, editor->Text());
    setText(LengthVerdictText(limit, verdict));
    setStyleSheet(verdict.fits ? QString() : TintedTextStyle(ETint::Error));
    adjustSize();
    Place();
}

void CCellLimitBadge::Place()
{
    if (!editor || !parentWidget())
        return;
    const QRect cell = editor->geometry();
    // With a parent 300 high, a badge of 20 and a cell bottom at 285, 305 does not fit and the
    // badge goes above.
    const bool room = cell.bottom() + height() < parentWidget()->height();
    move(cell.left(), room ? cell.bottom() + 1 : cell.top() - height());
    raise();
}

bool CCellLimitBadge::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        Place();
        break;
    case QEvent::Show:
        Place();
        show();
        break;
    case QEvent::Hide:
        hide();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}
