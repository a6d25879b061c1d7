/*
 * Draws the badge of plural strings and lists their forms, category by category, for a tooltip.
 */
#include "PluralMark.h"

#include "PluralRules.h"
#include "SElement.h"

#include <QPainter>
#include <QPixmap>
#include <QStringList>

QIcon PluralMarkIcon()
{
    // Painted on the first call and shared by later ones, since a table asks for it cell by cell.
    // QPixmap needs the GUI application to exist by then.
    static const QIcon icon = [] {
        QPixmap badge(16, 16);
        badge.fill(Qt::transparent);
        QPainter painter(&badge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3a, 0x6e, 0xc8));
        painter.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 3, 3);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 2, 16, 12), Qt::AlignCenter, QStringLiteral("1·2"));
        return QIcon(badge);
    }();
    return icon;
}

QString PluralFormsTip(const SElement* element, const QString& language)
{
    if (!IsPlural(element))
        return QString();
    QStringList lines{QStringLiteral("Формы множественного числа:")};
    for (EPluralCategory category : PluralCategoriesOf(language)) {
        const QString form = FormOf(element, language, category);
        // A missing form shows as a dash, so its category stays visible. The single arg call
        // leaves a "%1" within the form's text untouched.
        lines << QStringLiteral("%1 (%2): %3")
                     .arg(PluralCategoryName(category), PluralExamples(language, category),
                          form.isEmpty() ? QStringLiteral("—") : form);
    }
    return lines.join(QLatin1Char('\n'));
}
