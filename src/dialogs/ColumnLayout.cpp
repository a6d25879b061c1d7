/*
 * Builds a dialog's layout from two columns; setLayout also makes the dialog the parent of the
 * widgets in them.
 */
#include "ColumnLayout.h"

#include <QBoxLayout>
#include <QDialog>

void LayOutColumns(QDialog* dialog, QBoxLayout* left, QBoxLayout* right)
{
    auto* body = new QHBoxLayout;
    for (QBoxLayout* column : {left, right}) {
        column->setSizeConstraint(QLayout::SetFixedSize);
        body->addLayout(column);
        body->setAlignment(column, Qt::AlignTop);
    }
    dialog->setLayout(body);
}
