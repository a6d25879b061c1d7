#include "ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <future>

namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;

} // namespace

CWorkProgressDialog::CWorkProgressDialog(QWidget* parent, bool stoppable)
    : QProgressDialog(parent)
    , stoppable(stoppable)
{
}

void CWorkProgressDialog::reject()
{
    if (stoppable)
        cancel();
}

void CWorkProgressDialog::closeEvent(QCloseEvent* event)
{
    if (stoppable)
        QProgressDialog::closeEvent(event);
    else
        event->ignore();
}

CProgressDialog::CProgressDialog(QWidget* parent, const QString& action, const QString& path, EStop stop)
    : dialog(parent, stop == EStop::Offered)
    , scope(this)
    , stop(stop)
{
    dialog.setWindowTitle(QCoreApplication::applicationName());
    dialog.setLabelText(QStringLiteral("%1 «%2»…").arg(action, QFileInfo(path).fileName()));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (stop == EStop::NotOffered)
        dialog.setCancelButton(nullptr);
    else
        dialog.setCancelButtonText(QStringLiteral("Отмена"));
    dialog.setRange(0, kSteps);
    dialog.setMinimumDuration(kShowAfterMs);
    dialog.setValue(0);
}

CProgressDialog::~CProgressDialog() = default;

bool CProgressDialog::Advance(qint64 done, qint64 total)
{
    // Once shown, the modal dialog processes events in setValue(): the
    // window stays painted and Cancel can be pressed. The last step is left
    // to the destructor, so that the dialog does not reset half-way.
    if (total > 0)
        dialog.setValue(int(qBound<qint64>(1, done * kSteps / total, kSteps - 1)));
    else
        KeepPainted();
    return stop == EStop::NotOffered || !dialog.wasCanceled();
}

void CProgressDialog::RunInBackground(const std::function<void()>& work)
{
    dialog.setRange(0, 0);
    std::future<void> running = std::async(std::launch::async, work);
    while (running.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready)
        KeepPainted();
    running.get();
    dialog.setRange(0, kSteps);
}

// Until the modal dialog is on screen, nothing the user does may reach the
// window: the work is not finished.
void CProgressDialog::KeepPainted()
{
    QCoreApplication::processEvents(dialog.isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
}
