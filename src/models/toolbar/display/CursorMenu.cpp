/*
 * Builds the cursor checkboxes in two stages. `settleStates` first decides which entries apply and
 * brings the peer's shared lock and show states in line with the core, which may need an
 * asynchronous toggle. Only after that toggle and the view style read does `makeEntries` read the
 * shared states and create the entries. The handlers toggle an option in the core, read the kept
 * value back and write it to the shared state, so the states follow the core and not the checkbox.
 */
#include "CursorMenu.h"

#include <functional>
#include <memory>

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Observable.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

namespace {

const QString kShowRemoteCursor = u"show-remote-cursor"_s;
const QString kFollowRemoteCursor = u"follow-remote-cursor"_s;

using Store = std::function<void(FFI &, bool)>;

/// Flips the session toggle `option`, then hands the value the core keeps to `store`.
QFuture<void> toggleAndReadBack(FFI &session, const QString &option, Store store)
{
    QPointer<FFI> weak(&session);
    return async::then(session.sessionOps().sessionToggleOption(session.sessionId(), option),
        &session, [weak, option, store] {
            // Reads the value back because the request only says "toggle": the outcome depends on
            // what the core held, not on what the menu showed.
            store(*weak, weak->sessionOps().sessionGetToggleOptionSync(weak->sessionId(), option));
        });
}

// Binds the peer id to one of the setters below, giving the `Store` that `toggleAndReadBack` calls
// with the value it read.
Store peerState(const QString &peerId, void (*set)(FFI &, const QString &, bool))
{
    return [peerId, set](FFI &session, bool value) { set(session, peerId, value); };
}

void setShowRemoteCursor(FFI &session, const QString &peerId, bool value)
{
    ShowRemoteCursorState::set(session.context().registry(), peerId, value);
}

void setShowRemoteCursorLock(FFI &session, const QString &peerId, bool value)
{
    ShowRemoteCursorLockState::set(session.context().registry(), peerId, value);
}

void setZoomCursor(FFI &session, const QString &peerId, bool value)
{
    // Unlike the two setters above, this one writes only to a state that already exists and drops
    // the value when the peer has none.
    if (ObservableBool *zoom = PeerBoolOption::find(session.context().registry(), peerId))
        zoom->setValue(value);
}

// A state that was not found counts as false, so an unknown lock does not disable the entry.
bool peerFlag(ObservableBool *state)
{
    return state && state->value();
}

/// A handler that runs `change` on the session and logs its failure; nobody waits for it.
std::function<void(bool)> logged(FFI &session, std::function<QFuture<void>(FFI &)> change)
{
    // The checkbox's new value is ignored, since `change` toggles in the core and reads the result
    // from there. The session is held weakly because the handler outlives the build.
    return [weak = QPointer<FFI>(&session), change](bool) {
        if (weak)
            corecall::sendLogged(*weak,
                "[Toolbar] a cursor setting was not changed:", [&] { return change(*weak); });
    };
}

/// What a build found out before it makes the entries.
struct CursorFacts {
    bool conditionA = false;
    bool conditionB = false;
    /// "show-remote-cursor" as it was before the build settled the states.
    bool showWhenBuilt = false;
};

// Returns the facts at once and puts the pending work in `settled`. The caller must wait for
// `settled` before reading the shared states, as the cursor may still be switched on.
CursorFacts settleStates(FFI &session, const QString &peerId, QFuture<void> &settled)
{
    PlatformFFI &core = session.context().platformFFI();
    const PeerInfo &peer = session.ffiModel().peerInfo();
    CursorFacts facts;
    // Set before the early returns, so the caller has a finished future to chain on when there is
    // nothing to settle.
    settled = async::done();
    // The peer draws no cursor of its own into the frames, and one can be shown here.
    facts.conditionA = peer.platform != "Android"_L1 && !peer.cursorEmbedded() && !peer.isWayland();
    if (!facts.conditionA)
        return facts;
    const bool multiUi = core.sessionOps().sessionIsMultiUiSession(session.sessionId());
    // A current display of -1 or a session with several UIs also makes `conditionB` false below,
    // so there is no follow entry then and this unlock is not overwritten.
    if (peer.currentDisplay == -1 || multiUi)
        setShowRemoteCursorLock(session, peerId, false);
    // For example, a 1.2.4 peer with two displays, display 0 current and a single UI gets the
    // follow entries; the same peer with one display does not.
    facts.conditionB = versionCmp(core, peer.version, u"1.2.4"_s) >= 0 && peer.displaysCount() > 1
        && peer.currentDisplay != -1 && !multiUi;
    if (!facts.conditionB)
        return facts;
    QuorvaneSessionOps &ops = core.sessionOps();
    const bool follow = ops.sessionGetToggleOptionSync(session.sessionId(), kFollowRemoteCursor);
    // Must be read before the toggle below, because the follow handler needs the value from before
    // this build changed it.
    facts.showWhenBuilt = ops.sessionGetToggleOptionSync(session.sessionId(), kShowRemoteCursor);
    // Following the remote cursor shows it, and keeps "Show remote cursor" locked.
    setShowRemoteCursorLock(session, peerId, follow);
    if (follow && !facts.showWhenBuilt) {
        settled = toggleAndReadBack(
            session, kShowRemoteCursor, peerState(peerId, &setShowRemoteCursor));
    }
    return facts;
}

QList<TToggleMenu> makeEntries(
    FFI &session, const QString &peerId, const CursorFacts &facts, const QString &viewStyle)
{
    InstanceRegistry &registry = session.context().registry();
    const PeerInfo &peer = session.ffiModel().peerInfo();
    QList<TToggleMenu> entries;
    if (facts.conditionA) {
        TToggleMenu show {text(session, u"Show remote cursor"_s),
            peerFlag(ShowRemoteCursorState::find(registry, peerId)), {},
            u"toggle_show_remote_cursor"_s};
        // While view-only or locked by following, the entry is listed without a handler, which
        // also leaves its shortcut id without one.
        if (!session.ffiModel().viewOnly()
            && !peerFlag(ShowRemoteCursorLockState::find(registry, peerId))) {
            show.onChanged = logged(session, [peerId](FFI &s) {
                return toggleAndReadBack(
                    s, kShowRemoteCursor, peerState(peerId, &setShowRemoteCursor));
            });
        }
        entries.append(show);
    }
    if (facts.conditionB) {
        TToggleMenu follow = sessionToggleEntry(session, u"Follow remote cursor"_s,
            kFollowRemoteCursor, u"toggle_follow_remote_cursor"_s);
        // Captures the earlier show value. If the cursor was already shown, following changes only
        // the lock. If it was not, each run toggles the show option as well: turning follow on
        // shows the cursor, and turning it off hides it again.
        follow.onChanged = logged(session, [peerId, showWhenBuilt = facts.showWhenBuilt](FFI &s) {
            QFuture<void> followed = toggleAndReadBack(
                s, kFollowRemoteCursor, peerState(peerId, &setShowRemoteCursorLock));
            if (showWhenBuilt)
                return followed;
            // Chained after the follow toggle, so the lock state is written before the show option
            // changes.
            return async::then(followed, &s, [session = &s, peerId] {
                return toggleAndReadBack(
                    *session, kShowRemoteCursor, peerState(peerId, &setShowRemoteCursor));
            });
        });
        entries.append(follow);
        entries.append(sessionToggleEntry(session, u"Follow remote window focus"_s,
            u"follow-remote-window"_s, u"toggle_follow_remote_window"_s));
    }
    // Scaled with the picture only where the picture can be scaled.
    if (peer.platform != "Android"_L1 && viewStyle != "original"_L1) {
        TToggleMenu zoom {text(session, u"Zoom cursor"_s),
            peerFlag(PeerBoolOption::find(registry, peerId)), {}, u"toggle_zoom_cursor"_s};
        zoom.onChanged = logged(session, [peerId](FFI &s) {
            return toggleAndReadBack(s, u"zoom-cursor"_s, peerState(peerId, &setZoomCursor));
        });
        entries.append(zoom);
    }
    // Comes last, when the handlers are in place; an entry that does not apply here loses the
    // shortcut an earlier build gave it.
    registerToggleMenuShortcuts(session.shortcutModel(), entries, toolbarshortcuts::cursorIds());
    return entries;
}

} // namespace

QFuture<QList<TToggleMenu>> toolbarCursor(FFI &session, const QString &peerId)
{
    return corecall::attempt([&] {
        QFuture<void> settled;
        const CursorFacts facts = settleStates(session, peerId, settled);
        FFI *s = &session;
        // Chained on `settled` so that `makeEntries`, which runs after this read, finds the show
        // state already updated and its checkbox matches the core.
        const QFuture<std::optional<QString>> viewStyle = async::then(
            settled, s, [s] { return s->sessionOps().sessionGetViewStyle(s->sessionId()); });
        return async::then(viewStyle, s, [s, peerId, facts](const std::optional<QString> &style) {
            return makeEntries(*s, peerId, facts, style.value_or(QString()));
        });
    });
}
