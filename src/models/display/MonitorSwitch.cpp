/*
 * Decides where a display of the peer is shown and switches the session to it.
 * openMonitorAsChosen() picks between a separate tab or window and the current tab; the second way
 * goes through openMonitorInTheSameTab(), which tells the core first and the model after. Neither
 * asks displaySwitchAllowed(), so callers bound by privacy mode ask it beforehand.
 */
#include "MonitorSwitch.h"

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/display/PrivacyDisplayRules.h"
#include "models/frames/ImageModel.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

void openMonitorInTheSameTab(int display, FFI &ffi, bool recordSelection, bool updateCursorPos)
{
    FfiModel &model = ffi.ffiModel();
    if (recordSelection) {
        model.setLastSelectedDisplay(display);
        model.cancelPendingMonitorRestore();
    }
    // The core takes a list of indices, not -1: with three displays -1 becomes 0, 1, 2, while
    // display 2 becomes just 2.
    QList<qint32> displays;
    if (display == -1) {
        for (qsizetype i = 0; i < model.peerInfo().displays.size(); ++i)
            displays.append(qint32(i));
    } else {
        displays.append(display);
    }
    // Must come before switchToNewDisplay(), while the model still tells the old display. Going
    // from all displays to all displays keeps the picture.
    if (model.currentDisplay() == -1 && display != -1)
        ffi.imageModel().clearImage();
    ffi.sessionOps().sessionSwitchDisplay(ffi.sessionId(), displays);
    model.switchToNewDisplay(display, ffi.sessionId(), ffi.id(), updateCursorPos);
}

void openMonitorAsChosen(FFI &ffi, int display, bool updateCursorPos)
{
    ModelContext &context = ffi.context();
    const PeerInfo &peer = ffi.ffiModel().peerInfo();
    // Both conditions are needed. This way records no selection and leaves `updateCursorPos`
    // unused.
    if (peer.isSupportMultiUiSession && displaysAsIndividualWindows(ffi)) {
        context.sessionWindow().openMonitorInNewTabOrWindow(
            display, ffi.id(), peer.displaysCount(), std::nullopt);
        return;
    }
    openMonitorInTheSameTab(display, ffi, true, updateCursorPos);
}

bool displaySwitchAllowed(FFI &ffi)
{
    const QString state = toolbarbuilders::privacyModeState(ffi, ffi.id());
    if (state.isEmpty())
        return true;
    return allowDisplaySwitchInPrivacyMode(
        ffi.context().platformFFI(), ffi.ffiModel().peerInfo(), state);
}

bool displaysAsIndividualWindows(FFI &ffi)
{
    // Anything but exactly "Y", an empty answer included, means off.
    return ffi.sessionOps().sessionGetDisplaysAsIndividualWindows(ffi.sessionId()) == u"Y"_s;
}

QFuture<void> setDisplaysAsIndividualWindows(FFI &ffi, bool individual)
{
    return ffi.sessionOps().sessionSetDisplaysAsIndividualWindows(
        ffi.sessionId(), individual ? u"Y"_s : u"N"_s);
}

bool showMonitorsToolbar(ModelContext &context)
{
    return context.platformFFI().mainOps().mainGetUserDefaultOption(u"show_monitors_toolbar"_s)
        == u"Y"_s;
}
