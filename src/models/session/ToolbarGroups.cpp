/*
 * Builds two groups of toolbar entries from the session's present state and registers their
 * shortcuts from the same entries. Whether the user controls the peer is decided once per build;
 * if not, the entries are still listed but carry no handler. The handlers hold the session weakly,
 * so an entry may outlive it.
 */
#include "ToolbarGroups.h"

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "models/session/ToolbarShortcuts.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

bool controlsPeer(FFI &session)
{
    return session.ffiModel().keyboard() && !session.ffiModel().viewOnly();
}

/// A handler that runs `action` while the session object is still there.
template <class Action> std::function<void()> guarded(FFI &session, Action action)
{
    // The QPointer turns null when the session object is destroyed, so a late press does nothing.
    return [session = QPointer<FFI>(&session), action] {
        if (session)
            action(*session);
    };
}

TToggleMenu sessionToggle(FFI &session, const QString &label, const QString &option,
    const QString &actionId, bool enabled)
{
    // The checkbox value is a snapshot taken at build time, and the empty handler keeps the entry
    // disabled unless it is filled in below.
    TToggleMenu entry {label, sessionrequests::toggleOption(session, option), {}, actionId};
    if (enabled) {
        // The new checkbox state is ignored because the core flips the option itself.
        entry.onChanged = [session = QPointer<FFI>(&session), option](bool) {
            if (!session)
                return;
            (void)async::tolerant(session->context().platformFFI().sessionOps().sessionToggleOption(
                                      session->sessionId(), option),
                session, "[Toolbar] a keyboard toggle was not stored:");
        };
    }
    return entry;
}

} // namespace

QList<TTextMenu> toolbarControls(FFI &session)
{
    const bool enabled = controlsPeer(session);
    QList<TTextMenu> entries = {
        {u"Insert Ctrl + Alt + Del"_s, {}, u"send_ctrl_alt_del"_s},
        {u"Insert Lock"_s, {}, u"insert_lock"_s},
    };
    if (enabled) {
        // The indexes follow the order of the list above, so reordering the entries means changing
        // them here too.
        entries[0].onPressed = guarded(session, &sessionrequests::sendCtrlAltDel);
        entries[1].onPressed = guarded(session, &sessionrequests::lockScreen);
    }
    // Registration comes after the handlers are set, since it is given the entries as they stand
    // at this point.
    registerTextMenuShortcuts(session.shortcutModel(), entries, toolbarshortcuts::controlIds());
    return entries;
}

QList<TToggleMenu> toolbarKeyboardToggles(FFI &session)
{
    const bool enabled = controlsPeer(session);
    QList<TToggleMenu> entries;
    // The entry is left out for other platforms rather than disabled.
    if (session.ffiModel().peerInfo().platform == "Mac OS"_L1) {
        entries.append(sessionToggle(session, u"Swap control-command key"_s, u"allow_swap_key"_s,
            u"toggle_swap_ctrl_cmd"_s, enabled));
    }
    entries.append(sessionToggle(session, u"swap-left-right-mouse"_s, u"swap-left-right-mouse"_s,
        u"toggle_swap_left_right_mouse"_s, enabled));
    registerToggleMenuShortcuts(
        session.shortcutModel(), entries, toolbarshortcuts::keyboardToggleIds());
    return entries;
}
