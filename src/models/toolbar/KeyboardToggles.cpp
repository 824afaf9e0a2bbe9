/*
 * Builds the checkable rows for keyboard and mouse behaviour and ties them to the session's
 * shortcuts. toolbarKeyboardToggles checks permission, platform and connection kind, and calls one
 * helper for each toggle that applies; the helper reads the present value and attaches a guarded
 * handler. In view-only mode the toggles built with an `enabled` flag stay listed without a
 * handler, while relative mouse mode is left out. Registration comes last, as it works on the
 * finished list.
 */
#include "KeyboardToggles.h"

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

/// A session toggle of the core, flipped by its change handler unless the session is view-only.
TToggleMenu coreToggle(FFI &session, const QString &label, const QString &option,
    const QString &actionId, bool enabled)
{
    // The value is a snapshot for display. The handler ignores the state it is given and asks for
    // a flip, so running it twice brings the option back to where it was.
    TToggleMenu entry {label, sessionrequests::toggleOption(session, option), {}, actionId};
    if (enabled) {
        entry.onChanged = [session = QPointer<FFI>(&session), option](bool) {
            if (session)
                sessionrequests::sendToggleOption(*session, option);
        };
    }
    return entry;
}

TToggleMenu relativeMouseMode(FFI &session, const QString &label)
{
    // The guard is on the input model, not the session, because that is the object the handler
    // calls.
    InputModel &input = session.inputModel();
    // The mode turns on only once the pointer could be locked; a refused request leaves the
    // value as it was, so there is nothing to put back.
    return {label, input.relativeMouseMode(),
        [input = QPointer<InputModel>(&input)](bool on) {
            if (input)
                (void)input->setRelativeMouseMode(on);
        },
        {}};
}

TToggleMenu reverseMouseWheel(FFI &session, const QString &label, bool enabled)
{
    // Only "Y" counts as on; an empty or other value shows the toggle unchecked.
    TToggleMenu entry {label, sessionrequests::reverseMouseWheel(session) == "Y"_L1, {}, {}};
    if (enabled) {
        entry.onChanged = [session = QPointer<FFI>(&session)](bool on) {
            if (!session)
                return;
            (void)async::tolerant(session->sessionOps().sessionSetReverseMouseWheel(
                                      session->sessionId(), on ? u"Y"_s : u"N"_s),
                session, "[Toolbar] the mouse wheel direction was not stored:");
        };
    }
    return entry;
}

} // namespace

QList<TToggleMenu> toolbarKeyboardToggles(FFI &session)
{
    const FfiModel &model = session.ffiModel();
    PlatformFFI &core = session.context().platformFFI();
    const auto text = [&core](const QString &key) { return translate(core, key); };
    const bool keyboard = model.peerPermissions().keyboard();
    const bool viewOnly = model.viewOnly();
    QList<TToggleMenu> entries;
    if (keyboard && model.peerInfo().platform == "Mac OS"_L1) {
        entries.append(coreToggle(session, text(u"Swap control-command key"_s), u"allow_swap_key"_s,
            u"toggle_swap_ctrl_cmd"_s, !viewOnly));
    }
    // Needs more than the other toggles: a default connection, a session that is not view-only and
    // an input model that supports the mode.
    if (session.connType() == ConnType::defaultConn && keyboard && !viewOnly
        && session.inputModel().isRelativeMouseModeSupported()) {
        entries.append(relativeMouseMode(session, text(u"Relative mouse mode"_s)));
    }
    if (keyboard) {
        entries.append(reverseMouseWheel(session, text(u"Reverse mouse wheel"_s), !viewOnly));
        entries.append(coreToggle(session, text(u"swap-left-right-mouse"_s),
            u"swap-left-right-mouse"_s, u"toggle_swap_left_right_mouse"_s, !viewOnly));
    }
    // Runs even when `entries` is empty, so a session that has lost the keyboard permission goes
    // through registration too.
    registerToggleMenuShortcuts(
        session.shortcutModel(), entries, toolbarshortcuts::keyboardToggleIds());
    return entries;
}
