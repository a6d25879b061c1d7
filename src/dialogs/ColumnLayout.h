#pragma once

class QBoxLayout;
class QDialog;

// The layout both dialogs share: a list column on the left and a button column
// on the right, each of fixed size and aligned to the top.
void LayOutColumns(QDialog* dialog, QBoxLayout* left, QBoxLayout* right);
