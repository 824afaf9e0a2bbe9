#include "common/Logging.h"
#include "models/services/SessionDialogs.h"
#include "models/session/OsPasswordDialogModel.h"
#include "models/session/PrinterDialogModel.h"
#include "models/session/WaylandConsentDialogModel.h"

namespace {

void noDialog(const char *what)
{
    qCWarning(lcSession) << "this dialog layer shows no" << what << "dialog";
}

} // namespace

void SessionDialogs::showScreenshotDialog(const ScreenshotDialogActions &)
{
    noDialog("screenshot");
}

QFuture<std::optional<QString>> SessionDialogs::saveFileDialog(const SaveFileRequest &)
{
    noDialog("save-file");
    return QtFuture::makeReadyFuture(std::optional<QString>());
}

void SessionDialogs::showPrinterDialog(std::unique_ptr<PrinterDialogModel>)
{
    noDialog("print-job");
}

void SessionDialogs::showWaylandKeyboardConsent(std::unique_ptr<WaylandConsentDialogModel>)
{
    noDialog("keyboard-consent");
}

void SessionDialogs::showSetOSPassword(std::unique_ptr<OsPasswordDialogModel>)
{
    noDialog("OS-password");
}
