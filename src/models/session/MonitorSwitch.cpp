#include "MonitorSwitch.h"

#include "app/WindowContext.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/ImageModel.h"

void openMonitorInTheSameTab(WindowContext &context, int display, FFI &ffi, bool recordSelection,
                             bool updateCursorPos)
{
    FfiModel &model = ffi.ffiModel();
    if (recordSelection) {
        model.setSelectedDisplay(display);
        model.cancelPendingDisplayRestore();
    }
    QList<qint32> displays;
    if (display == -1) {
        for (qsizetype i = 0; i < model.peerInfo().displays.size(); ++i)
            displays.append(qint32(i));
    } else {
        displays.append(display);
    }
    if (model.currentDisplay() == -1 && display != -1)
        ffi.imageModel().clearImage();
    context.platformFFI().ffiBind().sessionSwitchDisplay(ffi.sessionId(), displays);
    model.switchToNewDisplay(display, ffi.sessionId(), ffi.id(), updateCursorPos);
}
