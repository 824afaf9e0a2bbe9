#include "ScreenshotDialog.h"

#include <QPushButton>

#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogButton.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

void showScreenshotDialog(OverlayDialogManager &manager, const ScreenshotDialogActions &actions)
{
    const DialogServices services = manager.services();
    manager.show(
        [services, actions](const DialogCloser &) {
            auto *dialog
                = new CustomAlertDialog(msgboxContent(services, u"custom-nook-nocancel-hasclose"_s,
                    u"Take screenshot"_s, u"screenshot-action-tip"_s));
            dialog->setContentMaxWidth(CustomAlertDialog::kDefaultContentMaxWidth);
            QPushButton *saveAs
                = dialogButton(services, services.tr(u"Save as"_s) + u"..."_s, actions.saveAs);
            saveAs->setObjectName(u"screenshotSaveAs"_s);
            QPushButton *copy
                = dialogButton(services, u"Copy to clipboard"_s, actions.copyToClipboard);
            copy->setObjectName(u"screenshotCopy"_s);
            QPushButton *cancel = dialogButton(
                services, u"Cancel"_s, actions.cancel, DialogButtonOptions::outlined());
            cancel->setObjectName(u"screenshotCancel"_s);
            dialog->setActions({saveAs, copy, cancel});
            return dialog;
        },
        DialogShowOptions::tagged(actions.tag));
}
