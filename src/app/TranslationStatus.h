#pragma once

#include "TranslationProgress.h"

#include <QLabel>
#include <QStringList>

class CDataStorage;
class CProjectEditor;
struct SElement;

// The status bar's "en 28 / 31 · 90 %" for every listed language; those
// past three quarters of the status bar's width (the rest is for messages)
// are "… ещё 4" there, and the tooltip lists every one. Counted
// once after a load, an import or a change of languages; a cell edit only
// moves its own string's share (Forget before, Count after).
class CTranslationStatus : public QLabel
{
    Q_OBJECT

public:
    explicit CTranslationStatus(QWidget* parent = nullptr);

    // Counts as the editor changes the project: a cell or a string moves
    // only its own share, anything larger is counted again.
    void Follow(const CProjectEditor& editor);
    void Recount(const CDataStorage& store);
    const CTranslationProgress& Progress() const { return progress; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Forget(const SElement& element);
    void Count(const SElement& element);
    void Show();
    // As many languages as the width takes, in the project's order.
    void Fit();
    int Room() const;

    CTranslationProgress progress;
    QStringList parts;   // one per language
};
