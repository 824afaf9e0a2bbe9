/*
 * Switches the shown display in a fixed order: the choice is recorded, the core is told which
 * displays to send, and then the session model moves to the new one.
 */
#include "MonitorSwitch.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/ImageModel.h"
#include "models/window/ModelContext.h"

void openMonitorInTheSameTab(
    ModelContext &context, int display, FFI &ffi, bool recordSelection, bool updateCursorPos)
{
    FfiModel &model = ffi.ffiModel();
    if (recordSelection) {
        model.setLastSelectedDisplay(display);
        model.cancelPendingMonitorRestore();
    }
    QList<qint32> displays;
    // For -1 the core gets each index by itself: with three displays the list is 0, 1, 2.
    if (display == -1) {
        for (qsizetype i = 0; i < model.peerInfo().displays.size(); ++i)
            displays.append(qint32(i));
    } else {
        displays.append(display);
    }
    // Has to run before switchToNewDisplay, because the test needs the display being left.
    if (model.currentDisplay() == -1 && display != -1)
        ffi.imageModel().clearImage();
    context.platformFFI().sessionOps().sessionSwitchDisplay(ffi.sessionId(), displays);
    model.switchToNewDisplay(display, ffi.sessionId(), ffi.id(), updateCursorPos);
}
