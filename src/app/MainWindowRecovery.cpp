/*
 * Keeps a recovery copy of the project through CAutosave and brings one back when a project is
 * opened. StartAutosave must run before the other two methods are used, since both work through
 * the autosave object it creates.
 */
#include "MainWindow.h"

#include "Autosave.h"
#include "CDataStorage.h"
#include "EndSignals.h"
#include "FileCommands.h"
#include "RecoveryOffer.h"

#include <QStatusBar>

// The copy follows the history; a failed write is said where it does not stop the work.
void MainWindow::StartAutosave()
{
    autosave = new CAutosave(*editor, this);
    connect(autosave, &CAutosave::writeFailed, this,
            [this](const QString& message) { statusBar()->showMessage(message); });
    connect(files, &CFileCommands::projectOpened, this, &MainWindow::OfferRecovery);
}

bool MainWindow::OfferRecovery(const QString& path)
{
    SRecovered recovered = ::OfferRecovery(this, path, *CDataStorage::GetInstance());
    if (!recovered.project)
        return false;
    // The project is moved out here; copyPath stays usable, and autosave then takes over that
    // copy.
    files->AdoptUnsaved(std::move(recovered.project));
    autosave->Adopt(recovered.copyPath);
    return true;
}

void MainWindow::WriteCopyOn(CEndSignals* endSignals)
{
    // The copy is written before EndBy is called with the same signal.
    connect(endSignals, &CEndSignals::received, this, [this](int signal) {
        autosave->WriteNow();
        CEndSignals::EndBy(signal);
    });
}
