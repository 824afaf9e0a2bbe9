/*
 * Describes the screenshot choices as a SessionDialog and lets `showSessionDialog` build it, with
 * each button tied to one callback of the given actions.
 */
#include "ScreenshotDialog.h"

#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/session/ConnectionDialogs.h"

using namespace Qt::StringLiterals;

void showScreenshotDialog(OverlayDialogManager &manager, const ScreenshotDialogActions &actions)
{
    // "Save as" is translated here because dots are appended to it; the other texts are passed on
    // as they stand.
    SessionDialog dialog;
    dialog.tag = actions.tag;
    dialog.type = u"custom-nook-nocancel-hasclose"_s;
    dialog.title = u"Take screenshot"_s;
    dialog.text = u"screenshot-action-tip"_s;
    // No Enter or Escape action: only a deliberate choice answers the core.
    dialog.buttons = {
        {manager.services().tr(u"Save as"_s) + u"..."_s, false, {}, actions.saveAs},
        {u"Copy to clipboard"_s, false, {}, actions.copyToClipboard},
        {u"Cancel"_s, true, {}, actions.cancel},
    };
    connectiondialogs::showSessionDialog(manager, dialog);
}
