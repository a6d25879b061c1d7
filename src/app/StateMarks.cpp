/*
 * Draws the icons for the states of a translation and picks the matching cell tint. Draw paints
 * one mark on a transparent square, and Beside sets that mark next to the plural badge. Both
 * public icon functions keep their results in static arrays, so painting a table does not draw the
 * marks again. Adding a state means extending the switches and both arrays.
 */
#include "StateMarks.h"

#include "PluralMark.h"
#include "Tints.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

const int kSide = 16;

QColor StateColor(ETextState state)
{
    switch (state) {
    case ETextState::Untranslated:
        return QColor(0xe0, 0x60, 0x20);
    case ETextState::NeedsReview:
        return QColor(0xe8, 0xa8, 0x00);
    case ETextState::Translated:
        return QColor(0x2e, 0x9d, 0x4a);
    case ETextState::Approved:
        return QColor(0x1f, 0x6f, 0xd0);
    }
    // Reached only by a value outside the four states; the switch has no default, so a compiler
    // can warn of a state left out.
    return QColor();
}

// A dark outline around light strokes, so that each mark stands on a light
// cell and on a dark one.
void Stroke(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width)
{
    // The dark line goes first and is 1.6 wider, which leaves an edge of 0.8 on each side of the
    // coloured one.
    painter.strokePath(path, QPen(QColor(0, 0, 0, 110), width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The points are fractions of `size`, so one shape serves two marks. Check(2.5, 2.5, 11) runs from
// (2.5, 8.55) down to (6.68, 12.4) and up to (13.5, 4.15).
QPainterPath Check(qreal left, qreal top, qreal size)
{
    QPainterPath check;
    check.moveTo(left, top + size * 0.55);
    check.lineTo(left + size * 0.38, top + size * 0.9);
    check.lineTo(left + size, top + size * 0.15);
    return check;
}

// Untranslated: an empty ring; in review: a filled triangle with "!";
// translated: a check; approved: a check in a filled disc.
QPixmap Draw(ETextState state)
{
    QPixmap pixmap(kSide, kSide);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = StateColor(state);
    switch (state) {
    case ETextState::Untranslated: {
        QPainterPath ring;
        // The ring spans 3 to 13. Its outline is 3.6 wide and reaches 1.8 further out, to 1.2 and
        // 14.8, so it is not clipped by the 16 pixel square.
        ring.addEllipse(QRectF(3, 3, 10, 10));
        Stroke(painter, ring, color, 2);
        break;
    }
    case ETextState::NeedsReview: {
        QPainterPath triangle;
        triangle.moveTo(8, 1.5);
        triangle.lineTo(15, 14.5);
        triangle.lineTo(1, 14.5);
        triangle.closeSubpath();
        painter.fillPath(triangle, color);
        painter.strokePath(triangle, QPen(QColor(0, 0, 0, 110), 1));
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(8, 6), QPointF(8, 10));
        painter.drawPoint(QPointF(8, 12.6));
        break;
    }
    case ETextState::Translated:
        Stroke(painter, Check(2.5, 2.5, 11), color, 2.4);
        break;
    case ETextState::Approved: {
        QPainterPath disc;
        disc.addEllipse(QRectF(1, 1, 14, 14));
        painter.fillPath(disc, color);
        // White on the filled disc has contrast enough, so this check goes without the dark
        // outline.
        painter.strokePath(Check(4.2, 4.5, 7.6), QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    }
    return pixmap;
}

} // namespace

QIcon StateIcon(ETextState state)
{
    // Filled on the first call, since a QPixmap needs the application object to exist. The state's
    // value is the index, so the order here must be that of ETextState.
    static const std::array<QIcon, 4> icons{QIcon(Draw(ETextState::Untranslated)),
                                            QIcon(Draw(ETextState::NeedsReview)),
                                            QIcon(Draw(ETextState::Translated)),
                                            QIcon(Draw(ETextState::Approved))};
    return icons[size_t(state)];
}

namespace {

QIcon Beside(ETextState state)
{
    // 34 pixels wide: the state's mark takes 0 to 15, a gap of 2 follows, and the plural badge
    // starts at 18.
    QPixmap both(2 * kSide + 2, kSide);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, Draw(state));
    painter.drawPixmap(kSide + 2, 0, PluralMarkIcon().pixmap(kSide, kSide));
    return QIcon(both);
}

} // namespace

QIcon StateAndPluralIcon(ETextState state)
{
    // Indexed by the state's value like the array in StateIcon, so it must keep the same order.
    static const std::array<QIcon, 4> icons{Beside(ETextState::Untranslated), Beside(ETextState::NeedsReview),
                                            Beside(ETextState::Translated), Beside(ETextState::Approved)};
    return icons[size_t(state)];
}

QBrush StateTint(ETextState state)
{
    switch (state) {
    case ETextState::Untranslated:
        return TintBehind(ETint::EmptyText);
    case ETextState::NeedsReview:
        return TintBehind(ETint::NeedsReview);
    case ETextState::Translated:
        break;
    case ETextState::Approved:
        return TintBehind(ETint::Approved);
    }
    // A default brush has no style and paints nothing, so the cell keeps its usual background.
    return QBrush();
}
