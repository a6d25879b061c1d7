#pragma once

#include <QDialog>

class CProjectEditor;
class QListWidget;

// Edits the project's language list; every change reaches the store at once
// through the editor, and the list widget mirrors the store's list entry for
// entry.
class LanguagesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LanguagesWindow(CProjectEditor* editor, QWidget* parent = nullptr);
    ~LanguagesWindow() override;

    QListWidget* languageList = nullptr;

public slots:
    void onAddLanguage();
    void onRemoveLanguage();

private:
    void RefuseCode(const QString& code, const QString& reason);
    // A language was dragged to another place: the project's order follows,
    // except that the reference (first) language keeps its place.
    void onDragged();

    CProjectEditor* editor;
};
