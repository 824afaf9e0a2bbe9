/*
 * Fallbacks that log the request and show nothing. The model headers are needed because a
 * unique_ptr taken by value must be able to destroy its model, which takes a complete type.
 */
#include "models/dialogs/OsPasswordDialogModel.h"
#include "models/dialogs/PrinterDialogModel.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/services/SessionDialogs.h"

void SessionDialogs::showScreenshotDialog(const ScreenshotDialogActions &)
{
    cannotShow("screenshot");
}

QFuture<std::optional<QString>> SessionDialogs::saveFileDialog(const SaveFileRequest &)
{
    cannotShow("save-file");
    // An empty optional reads as a cancelled dialog.
    return QtFuture::makeReadyFuture(std::optional<QString>());
}

void SessionDialogs::showPrinterDialog(std::unique_ptr<PrinterDialogModel>)
{
    cannotShow("print-job");
}

void SessionDialogs::showWaylandKeyboardConsent(std::unique_ptr<WaylandConsentDialogModel>)
{
    cannotShow("keyboard-consent");
}

void SessionDialogs::showSetOSPassword(std::unique_ptr<OsPasswordDialogModel>)
{
    cannotShow("OS-password");
}
