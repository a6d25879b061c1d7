#pragma once

#include "TranslationProgress.h"

#include <QLabel>

class CDataStorage;
class CProjectEditor;
struct SElement;

// The status bar's "en 28 / 31 · 90 %" for every listed language. Counted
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
    void Forget(const SElement& element);
    void Count(const SElement& element);

private:
    void Show();

    CTranslationProgress progress;
};
