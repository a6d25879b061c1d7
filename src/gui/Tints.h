#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

// The colours that mark cells and texts, made from the palette in use so that
// they read in a light and a dark one alike: a hue mixed into the palette's
// base, never so far that the palette's text loses its contrast (4.5 : 1, the
// WCAG level for body text).
enum class ETint {
    Error,      // a cell with an error; a text that does not fit
    Warning,
    Note,
    EmptyText,  // a translation the string lacks
    NeedsReview, // a translation to review
    Approved,   // a translation approved
    Removed,    // characters an import takes out
    Inserted,   // characters an import brings in
};

// A background behind the palette's text.
QColor TintBehind(ETint tint, const QPalette& palette = QGuiApplication::palette());
// A text of that kind on the palette's base and window (an error message, a severity).
QColor TintedText(ETint tint, const QPalette& palette = QGuiApplication::palette());
// "color: #rrggbb;" of TintedText, for a widget's style sheet.
QString TintedTextStyle(ETint tint, const QPalette& palette = QGuiApplication::palette());
// The WCAG contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& one, const QColor& other);
