/*
 * Supplies small helpers that turn a session's state into menu text and checkboxes. A checkbox
 * takes its value while it is built; its handler later flips the option through the core and
 * chains any follow-up to that call.
 */
#include "ToolbarBuilderSupport.h"

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Observable.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/SharedStates.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

namespace toolbarbuilders {

QString text(FFI &session, const QString &key)
{
    return translate(session.context(), key);
}

QString privacyModeState(FFI &session, const QString &peerId)
{
    const ObservableText *state = PrivacyModeState::find(session.context().registry(), peerId);
    // A missing state object and an empty state give the same result, so callers cannot tell "off"
    // from "not known".
    return state ? state->value() : QString();
}

TToggleMenu sessionToggleEntry(FFI &session, const QString &labelKey, const QString &option,
    const QString &actionId, bool enabled, std::function<QFuture<void>(FFI &)> afterToggle)
{
    const bool value = session.sessionOps().sessionGetToggleOptionSync(session.sessionId(), option);
    TToggleMenu entry {text(session, labelKey), value, {}, actionId};
    if (!enabled)
        return entry;
    entry.onChanged = [weak = QPointer<FFI>(&session), option, afterToggle](bool) {
        if (!weak)
            return;
        // This lambda borrows the handler's captures by reference, so it has to run before the
        // handler returns. The continuation inside it copies what it needs, because it can run
        // later.
        corecall::sendLogged(*weak, "[Toolbar] a session toggle was not changed:", [&] {
            QFuture<void> toggled
                = weak->sessionOps().sessionToggleOption(weak->sessionId(), option);
            if (!afterToggle)
                return toggled;
            return async::then(toggled, weak.data(),
                [weak, afterToggle]() -> QFuture<void> { return afterToggle(*weak); });
        });
    };
    return entry;
}

} // namespace toolbarbuilders
