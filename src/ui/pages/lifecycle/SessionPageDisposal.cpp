#include "SessionPageDisposal.h"

#include <QPointer>

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/InstanceRegistry.h"
#include "models/cursor/CursorModel.h"
#include "models/frames/ImageModel.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "ui/pages/lifecycle/WindowEventListeners.h"

CloseSessionOnDispose &CloseSessionOnDispose::of(
    InstanceRegistry &registry, QObject *owner, WindowType kind)
{
    return registry.findOrMake<CloseSessionOnDispose>(owner, QString::number(int(kind)));
}

QFuture<void> disposeSessionPage(
    WindowContext &context, SessionController &session, const SessionPageDisposal &disposal)
{
    FFI &ffi = session.ffi();
    // A session that goes on in another window keeps its input state there.
    if (disposal.closeSession)
        ffi.inputModel().enterOrLeave(false);
    if (disposal.listener)
        WindowEventListeners::of(context.registry(), &context).remove(disposal.listener);
    ffi.imageModel().disposeImage();
    ffi.cursorModel().disposeImages();
    if (disposal.beforeClose)
        disposal.beforeClose();

    session.setCloseSessionOnDispose(disposal.closeSession && session.closeSessionOnDispose());
    const QString tag = SessionController::registryTag(session.kind(), disposal.peerId);
    QPointer<FFI> closing(&ffi);
    QPointer<WindowContext> window(&context);
    const QString peerId = disposal.peerId;
    const QString wakeLockKey = disposal.wakeLockKey;
    // NB: the tab controller may delete the session object before the core answers; the rest
    // belongs to the window, which outlives both.
    // A close that failed still ends the page's hold on the window.
    return async::then(async::whenFinished(session.close(), &context), &context, [=] {
        if (!window)
            return;
        if (closing)
            closing->dialogManager().dismissAll();
        window->wakelock().disable(wakeLockKey);
        InstanceRegistry &registry = window->registry();
        FFI *registered = registry.find<FFI>(tag);
        if (registered && registered != closing.data())
            return; // a newer page of the peer holds the tag and the shared states
        if (registered)
            registry.remove<FFI>(tag);
        removeSharedStates(registry, peerId);
    });
}
