/*
 * Derives marking colours from a palette by mixing a fixed hue per tint with it and measuring the
 * result. TintBehind starts from a strong mix and weakens it, TintedText starts from the pure hue
 * and moves it towards black or white; both stop at the first colour whose Contrast is at least
 * 4.5, and both have a fallback when none is.
 */
#include "Tints.h"

#include <QtMath>

namespace {

QColor HueOf(ETint tint)
{
    switch (tint) {
    case ETint::Error:
    case ETint::Removed:
        return {0xff, 0x20, 0x20};
    case ETint::Warning:
        return {0xff, 0xb0, 0x00};
    case ETint::Note:
        return {0x30, 0x78, 0xff};
    case ETint::EmptyText:
        return {0xff, 0x80, 0x00};
    case ETint::NeedsReview:
        return {0xa0, 0x50, 0xff};
    case ETint::Approved:
        return {0x00, 0xb8, 0xd0};
    case ETint::Inserted:
        return {0x20, 0xc0, 0x20};
    }
    return {};
}

double Luminance(const QColor& color)
{
    // Undoes the sRGB curve, as the weights below hold for linear light; they add up to 1, so
    // white gives 1 and black 0.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

QColor Mix(const QColor& base, const QColor& hue, double share)
{
    // Share 0 gives the base and 1 the hue: a white base with a 0.2 share of a 0x20 channel comes
    // to 255 - 223 * 0.2, about 210.
    return QColor::fromRgbF(base.redF() + (hue.redF() - base.redF()) * share,
                            base.greenF() + (hue.greenF() - base.greenF()) * share,
                            base.blueF() + (hue.blueF() - base.blueF()) * share);
}

bool IsDark(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::Base)) < 0.2;
}

} // namespace

double Contrast(const QColor& one, const QColor& other)
{
    // The 0.05 keeps the divisor above zero: black and white give 1.05 / 0.05 = 21, whichever
    // comes first.
    const double a = Luminance(one) + 0.05;
    const double b = Luminance(other) + 0.05;
    return a > b ? a / b : b / a;
}

// A dark base takes more of the hue before it shows; either way the share
// shrinks until the text keeps its contrast.
QColor TintBehind(ETint tint, const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    for (double share = IsDark(palette) ? 0.32 : 0.2; share > 0.04; share -= 0.02) {
        const QColor mixed = Mix(base, HueOf(tint), share);
        if (Contrast(mixed, text) >= 4.5)
            return mixed;
    }
    return Mix(base, HueOf(tint), 0.04);
}

// The hue itself, darkened on a light palette and lightened on a dark one
// until it reads on both the base and the window.
QColor TintedText(ETint tint, const QPalette& palette)
{
    const bool dark = IsDark(palette);
    const QColor toward = dark ? Qt::white : Qt::black;
    const QColor hue = HueOf(tint);
    for (double share = 0.0; share < 1.0; share += 0.05) {
        const QColor color = Mix(hue, toward, share);
        if (Contrast(color, palette.color(QPalette::Base)) >= 4.5
            && Contrast(color, palette.color(QPalette::Window)) >= 4.5)
            return color;
    }
    // No mix reads on both backgrounds, so the hue is given up for the palette's own text colour.
    return palette.color(QPalette::Text);
}

QString TintedTextStyle(ETint tint, const QPalette& palette)
{
    return QStringLiteral("color: %1;").arg(TintedText(tint, palette).name());
}
