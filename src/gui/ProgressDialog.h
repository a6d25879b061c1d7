#pragma once

#include "Progress.h"

#include <QProgressDialog>

#include <functional>

class QCloseEvent;
class QWidget;

// The dialog itself: for work that cannot be stopped, Escape and the window's
// close button do nothing, so that it never hides while the work goes on.
class CWorkProgressDialog : public QProgressDialog
{
public:
    CWorkProgressDialog(QWidget* parent, bool stoppable);
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool stoppable;
};

// Shows the library's progress reports in a modal dialog: it appears only when
// the work takes longer than about half a second, says what is being done to
// which file, and offers Cancel only for work that loses nothing when stopped
// (an export). Installed for this thread while it exists.
class CProgressDialog : public CProgress
{
public:
    enum class EStop { NotOffered, Offered };

    // "Сохранение «strings.zes»…": `action` and the file name of `path`.
    CProgressDialog(QWidget* parent, const QString& action, const QString& path, EStop stop);
    ~CProgressDialog() override;

    bool Advance(qint64 done, qint64 total) override;
    // Runs `work` on a worker thread while the dialog shows that the window is
    // busy and keeps it painted; only for work that touches nothing the
    // window reads (reading an import file into its own reader).
    void RunInBackground(const std::function<void()>& work);

private:
    void KeepPainted();

    CWorkProgressDialog dialog;
    CProgressScope scope;
    EStop stop;
};
