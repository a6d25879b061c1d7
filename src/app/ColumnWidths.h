#pragma once

#include <QObject>
#include <QVariantMap>
#include <QVector>

class QTableView;

// The string table's column widths: the identifier column keeps the width it
// was given (fitted to the identifiers), and the text columns share the rest
// of the table's width equally, again whenever the table changes width. Once
// the user drags a text column, the widths are the user's: they survive
// refills and are shared again only when the number of columns changes.
class CColumnWidths : public QObject
{
    Q_OBJECT

public:
    // Call after the table has its model.
    explicit CColumnWidths(QTableView* table);

    // No text column narrower than this; the table scrolls instead.
    static constexpr int minimumWidth = 120;

    // The user's widths by column title (identifier, comment, language code),
    // so that a project with other languages gets those it shares; empty while
    // the widths are shared.
    QVariantMap Widths() const;
    // Gives the columns with a title in `widths` that width, as if dragged.
    void SetWidths(const QVariantMap& widths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Share();
    void Restore();
    void onSectionResized(int column);
    void KeepUserWidths();

    QTableView* table;
    QVector<int> userWidths;   // empty while the widths are shared
    bool applying = false;
};
