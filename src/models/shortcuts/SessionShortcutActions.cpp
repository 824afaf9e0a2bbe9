/*
 * Binds shortcut action ids to what they do in a session. Registration gives the session's
 * ShortcutModel one handler per id, and most handlers build a short-lived SessionActions when they
 * fire, so permissions, view-only, displays and privacy mode are judged at that moment and not at
 * registration. The handlers hold the session, the tab controller and the toolbar weakly and
 * finish at once when a needed one is gone. An action that does not apply answers a finished
 * future without telling the core anything.
 */
#include "SessionShortcutActions.h"

#include <functional>
#include <optional>

#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>

#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/chat/SessionChat.h"
#include "models/dialogs/ConnEndNote.h"
#include "models/display/MonitorSwitch.h"
#include "models/display/PrivacyDisplayRules.h"
#include "models/frames/RecordingModel.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "models/session/SharedStates.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/toolbar/ToolbarBuilderSupport.h"
#include "models/toolbar/ToolbarState.h"
#include "models/toolbar/display/PrivacyModeMenu.h"
#include "models/window/DesktopTabController.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;

namespace {

/// The actions as they run: each reads the session's state at that moment.
class SessionActions
{
public:
    // Keeps plain references and lives only while the handler's call runs, so a continuation must
    // capture a QPointer or copies, not this object.
    explicit SessionActions(FFI &session)
        : m_session(session)
        , m_model(session.ffiModel())
    {
    }

    QFuture<void> toggleFullscreen()
    {
        StateGlobal &state = m_session.context().stateGlobal();
        state.setFullscreen(!state.fullscreen());
        return async::done();
    }

    /// One display further or back, wrapping around; from the all-displays view to the first
    /// or the last.
    QFuture<void> switchDisplay(int step)
    {
        if (displaySwitchRefused())
            return async::done();
        const int count = peer().displaysCount();
        // Besides having nowhere to go, a count of zero would break the modulo below.
        if (count <= 1)
            return async::done();
        const int current = m_model.currentDisplay();
        // The second modulo brings a negative remainder back into range. With three displays,
        // stepping back from 0 gives (-1 % 3 + 3) % 3 = 2, and stepping on from 2 gives 0. From
        // -1, the view of all displays, a step on gives 0 and a step back gives 2.
        const int target = current == -1 ? (step > 0 ? 0 : count - 1)
                                         : ((current + step) % count + count) % count;
        openDisplay(target, false);
        return async::done();
    }

    QFuture<void> switchDisplayAll()
    {
        if (displaySwitchRefused())
            return async::done();
        // The view of all displays needs a peer that supports several UI sessions and has more
        // than one display; when that view is already shown, nothing is sent.
        if (peer().isSupportMultiUiSession && peer().displaysCount() > 1
            && m_model.currentDisplay() != -1)
            openDisplay(-1, true);
        return async::done();
    }

    QFuture<void> switchTab(DesktopTabController &tabs, int step)
    {
        const int count = tabs.length();
        if (count <= 1)
            return async::done();
        // Steps start from this session's own tab, found by its id, and not from whichever tab is
        // selected.
        const int index = tabs.indexOf(m_session.id());
        if (index < 0)
            return async::done();
        // Adding the count keeps the sum from going negative: with three tabs, a step back from
        // tab 0 gives (0 - 1 + 3) % 3 = 2.
        tabs.jumpTo((index + step + count) % count);
        return async::done();
    }

    QFuture<void> closeTab(DesktopTabController &tabs)
    {
        // The answer about the note arrives later, when the tab controller may be gone, so the
        // continuation works from a weak pointer and its own copy of the peer id.
        const QPointer<DesktopTabController> guard(&tabs);
        const QString peerId = m_session.id();
        return async::then(
            closeCancelledByNote(m_session), &m_session, [guard, peerId](bool cancelled) {
                if (!cancelled && guard)
                    guard->closeBy(peerId);
            });
    }

    QFuture<void> toggleChat()
    {
        SessionChat *chat = m_session.chatModel();
        if (!chat)
            return async::done();
        // The chat is pointed at this peer's conversation first, so that the overlay does not open
        // on another one.
        chat->changeCurrentKey({m_session.id(), SessionChat::clientModeID});
        chat->toggleChatOverlay();
        return async::done();
    }

    QFuture<void> toggleVoiceCall()
    {
        using Status = SessionChat::VoiceCallStatus;
        SessionChat *chat = m_session.chatModel();
        // Without a chat model the call counts as not started, so the shortcut still sends a
        // request. An unanswered request is ended the same way as a connected call.
        const Status status = chat ? chat->voiceCallStatus() : Status::notStarted;
        if (status == Status::connected || status == Status::waitingForResponse)
            return m_session.sessionOps().sessionCloseVoiceCall(sessionId());
        return m_session.sessionOps().sessionRequestVoiceCall(sessionId());
    }

    /// Showing my cursor to the peer only makes sense while I do not control it: turning it on
    /// turns view-only on too.
    QFuture<void> toggleShowMyCursor()
    {
        const QPointer<FFI> session(&m_session);
        return async::then(m_session.sessionOps().sessionToggleOption(sessionId(), kShowMyCursor),
            &m_session, [session]() -> QFuture<void> {
                if (!session)
                    return async::done();
                FfiModel &model = session->ffiModel();
                // The new value is read back from the core after the toggle instead of being
                // worked out from the model, which could be out of step.
                const bool shown = sessionrequests::toggleOption(*session, kShowMyCursor);
                model.setShowMyCursor(shown);
                // Turning the cursor off leaves view-only as it is. When view-only is already on,
                // the second toggle must be skipped, because it would switch view-only off.
                if (!shown || model.viewOnly())
                    return async::done();
                return async::then(
                    session->sessionOps().sessionToggleOption(session->sessionId(), kViewOnly),
                    session.data(), [session] {
                        // The session is checked again, since it may have gone during the second
                        // request.
                        if (session)
                            session->ffiModel().setViewOnly(
                                session->id(), sessionrequests::toggleOption(*session, kViewOnly));
                    });
            });
    }

    QFuture<void> toggleViewOnly()
    {
        const QPointer<FFI> session(&m_session);
        return async::then(m_session.sessionOps().sessionToggleOption(sessionId(), kViewOnly),
            &m_session, [session] {
                if (!session)
                    return;
                FfiModel &model = session->ffiModel();
                model.setViewOnly(
                    session->id(), sessionrequests::toggleOption(*session, kViewOnly));
                // The cursor flag is read again as well, so that both of the model's flags match
                // the core after the switch.
                model.setShowMyCursor(sessionrequests::toggleOption(*session, kShowMyCursor));
            });
    }

    QFuture<void> setKeyboardMode(const QString &mode)
    {
        // The checks run from general to specific: control of the peer, the peer's support for the
        // mode, then the limits of Wayland and of the input source. A refused mode leaves the
        // current one in place without a message.
        if (!controlsPeer()
            || !m_session.sessionOps().sessionIsKeyboardModeSupported(sessionId(), mode))
            return async::done();
        const QString map = u"map"_s;
        // A Wayland peer accepts only map here, so if it lacks map as well, none of the modes gets
        // through.
        if (peer().isWayland() && mode != map)
            return async::done();
        if (m_session.context().stateGlobal().getInputSource()
            == QLatin1StringView(InputModel::kInputSourceUi)) {
            // The application forwards the keys itself: only map, or legacy where map is missing.
            const QString only
                = m_session.sessionOps().sessionIsKeyboardModeSupported(sessionId(), map)
                ? map
                : u"legacy"_s;
            // With this input source a peer that supports map refuses translate and legacy, while
            // a peer without map takes legacy alone.
            if (mode != only)
                return async::done();
        }
        const QPointer<FFI> session(&m_session);
        return async::then(m_session.sessionOps().sessionSetKeyboardMode(sessionId(), mode),
            &m_session, [session]() -> QFuture<void> {
                if (!session)
                    return async::done();
                // The input model is refreshed only after the core has handled the request, so
                // that it does not pick up the previous mode.
                return session->inputModel().updateKeyboardMode();
            });
    }

    QFuture<void> plugOutAllVirtualDisplays()
    {
        // Applies only to a default connection whose virtual display menu is available, and not
        // while a privacy mode is active.
        if (m_session.connType() != ConnType::defaultConn || !showVirtualDisplayMenu(m_session)
            || !privacyState().isEmpty())
            return async::done();
        // The count is consulted only for peers with this driver; other peers get the request even
        // when no virtual display is plugged in.
        if (peer().isAmyuniIdd() && peer().amyuniVirtualDisplayCount() == 0)
            return async::done();
        return m_session.sessionOps().sessionToggleVirtualDisplay(sessionId(), -1, false);
    }

    /// The first privacy mode: the magnifier. Peers that do not list their implementations
    /// only know the plain session toggle.
    QFuture<void> privacyMode1()
    {
        const QJsonValue impls = peer().platformAdditions.value(kSupportedImpls);
        // A missing or null list selects the plain toggle. A list that is present but empty takes
        // the path below, where no implementation matches and nothing happens.
        if (impls.isUndefined() || impls.isNull()) {
            if (mayTogglePrivacyMode(u"privacy_mode_impl_mag"_s))
                return m_session.sessionOps().sessionToggleOption(sessionId(), u"privacy-mode"_s);
            return async::done();
        }
        return togglePrivacyModeByTip(u"privacy_mode_impl_mag_tip"_s);
    }

    QFuture<void> privacyMode2()
    {
        return togglePrivacyModeByTip(u"privacy_mode_impl_virtual_display_tip"_s);
    }

    QFuture<void> toggleReverseMouseWheel()
    {
        if (!controlsPeer())
            return async::done();
        const QString value = sessionrequests::reverseMouseWheel(m_session);
        // Any value but "Y", an empty one included, becomes "Y". If the value read was the user's
        // default, its opposite is stored as the session's own setting.
        return m_session.sessionOps().sessionSetReverseMouseWheel(
            sessionId(), value == "Y"_L1 ? u"N"_s : u"Y"_s);
    }

private:
    static constexpr QLatin1StringView kShowMyCursor {"show-my-cursor"};
    static constexpr QLatin1StringView kViewOnly {"view-only"};
    static constexpr QLatin1StringView kSupportedImpls {"supported_privacy_mode_impl"};

    const QUuid &sessionId() const { return m_session.sessionId(); }
    const PeerInfo &peer() const { return m_model.peerInfo(); }

    bool controlsPeer() const
    {
        return m_model.peerPermissions().keyboard() && !m_model.viewOnly();
    }

    /// The key of the peer's active privacy-mode implementation; empty while it is off.
    QString privacyState() const
    {
        return toolbarbuilders::privacyModeState(m_session, m_session.id());
    }

    bool displaySwitchRefused() { return !displaySwitchAllowed(m_session); }

    void openDisplay(int display, bool updateCursorPos)
    {
        openMonitorAsChosen(m_session, display, updateCursorPos);
    }

    /// The implementation whose tip key is `tip` among the peer's listed ones; empty when none.
    QString privacyImplByTip(const QString &tip) const
    {
        // A value that is not an array reads as an empty list. Entries are pairs of key and tip
        // key, and shorter ones are skipped: with [["k1", "t1"], ["k2", "t2"]], the tip "t2" gives
        // "k2".
        const QJsonArray impls = peer().platformAdditions.value(kSupportedImpls).toArray();
        for (const QJsonValue &impl : impls) {
            const QJsonArray pair = impl.toArray();
            if (pair.size() >= 2 && pair.at(1).toString() == tip)
                return pair.at(0).toString();
        }
        return {};
    }

    QFuture<void> togglePrivacyModeByTip(const QString &tip)
    {
        const QString impl = privacyImplByTip(tip);
        // The peer's list decides which implementation is meant, so a tip it does not list ends
        // here before any permission is checked.
        if (impl.isEmpty() || !mayTogglePrivacyMode(impl))
            return async::done();
        // The last argument is the wanted state: on when privacy mode is off or another
        // implementation is active, off only when this very one is active.
        return m_session.sessionOps().sessionTogglePrivacyMode(
            sessionId(), impl, privacyState() != impl);
    }

    /// Whether privacy mode may be switched for `impl` now; a refusal for the display shown
    /// tells the user which display to go to.
    bool mayTogglePrivacyMode(const QString &impl)
    {
        // View-only and other connection types refuse every change, including switching an active
        // mode off.
        if (m_session.connType() != ConnType::defaultConn || m_model.viewOnly())
            return false;
        const QString state = privacyState();
        // The privacy feature and keyboard permission are required only when starting from off;
        // with an implementation already active this check is passed over.
        if (state.isEmpty()
            && !(peer().features.privacyMode && m_model.peerPermissions().keyboard()))
            return false;
        // Stands before the permission and display checks, so that an active implementation can
        // still be switched off after the privacy permission was withdrawn.
        if (state == impl)
            return true; // turning the active implementation off
        if (!m_model.peerPermissions().has(u"privacy_mode"_s))
            return false;
        return checkDisplayAllowedForPrivacyMode(m_session, impl, true);
    }

    FFI &m_session;
    FfiModel &m_model;
};

} // namespace

// Either pointer may be null; the ids that depend on it are then not registered by this call. The
// remaining ids are registered in any case.
void registerSessionShortcutActions(
    FFI &session, DesktopTabController *tabController, ToolbarState *toolbarState)
{
    const QPointer<FFI> weak(&session);
    // Wraps an action so that the session is looked up when the shortcut fires. Through
    // std::function it takes both member functions of SessionActions and lambdas that pass extra
    // arguments.
    const auto handler = [weak](std::function<QFuture<void>(SessionActions &)> run) {
        return [weak, run]() -> QFuture<void> {
            if (!weak)
                return async::done();
            SessionActions actions(*weak);
            return run(actions);
        };
    };
    using A = SessionActions;
    ShortcutModel &shortcuts = session.shortcutModel();
    // Captures the model by reference, which is sound because this helper is used only during
    // registration and is not stored in a handler.
    const auto add = [&shortcuts](const QString &id, ShortcutModel::Action action) {
        shortcuts.registerHandler(id, std::move(action));
    };

    add(u"toggle_fullscreen"_s, handler(&A::toggleFullscreen));
    add(u"toggle_recording"_s, [weak]() -> QFuture<void> {
        return weak ? weak->recordingModel().toggle() : async::done();
    });
    add(u"switch_display_next"_s, handler([](A &a) { return a.switchDisplay(1); }));
    add(u"switch_display_prev"_s, handler([](A &a) { return a.switchDisplay(-1); }));
    add(u"switch_display_all"_s, handler(&A::switchDisplayAll));
    if (tabController) {
        const QPointer<DesktopTabController> tabs(tabController);
        // Adds a second check for the tab controller on top of the session's, since either object
        // may be destroyed before the other.
        const auto withTabs = [handler, tabs](
                                  std::function<QFuture<void>(A &, DesktopTabController &)> run) {
            return handler([tabs, run](A &a) { return tabs ? run(a, *tabs) : async::done(); });
        };
        add(u"switch_tab_next"_s,
            withTabs([](A &a, DesktopTabController &t) { return a.switchTab(t, 1); }));
        add(u"switch_tab_prev"_s,
            withTabs([](A &a, DesktopTabController &t) { return a.switchTab(t, -1); }));
        add(u"close_tab"_s, withTabs(&A::closeTab));
    }
    if (toolbarState) {
        const QPointer<ToolbarState> toolbar(toolbarState);
        // Hiding needs both the toolbar and the session, while pinning below needs the toolbar
        // alone and so works without checking the session.
        add(u"toggle_toolbar"_s, [weak, toolbar]() -> QFuture<void> {
            return weak && toolbar ? toolbar->switchHide(*weak) : async::done();
        });
        add(u"pin_toolbar"_s, [toolbar]() -> QFuture<void> {
            return toolbar ? toolbar->switchPin() : async::done();
        });
    }
    add(u"toggle_chat"_s, handler(&A::toggleChat));
    add(u"toggle_voice_call"_s, handler(&A::toggleVoiceCall));
    add(u"toggle_show_my_cursor"_s, handler(&A::toggleShowMyCursor));
    for (const QString &mode : {u"map"_s, u"translate"_s, u"legacy"_s}) {
        // Yields the ids keyboard_mode_map, keyboard_mode_translate and keyboard_mode_legacy. The
        // mode is captured by value because the loop variable is gone by the time the shortcut
        // fires.
        add(u"keyboard_mode_"_s + mode, handler([mode](A &a) { return a.setKeyboardMode(mode); }));
    }
    add(u"plug_out_all_virtual_displays"_s, handler(&A::plugOutAllVirtualDisplays));
    add(u"privacy_mode_1"_s, handler(&A::privacyMode1));
    add(u"privacy_mode_2"_s, handler(&A::privacyMode2));
    add(u"toggle_view_only"_s, handler(&A::toggleViewOnly));
    add(u"toggle_reverse_mouse_wheel"_s, handler(&A::toggleReverseMouseWheel));
    // The toggle is a direct call on the input model with no future to wait for, so the handler
    // reports itself finished straight away.
    add(u"toggle_relative_mouse_mode"_s, [weak]() -> QFuture<void> {
        if (weak)
            weak->inputModel().toggleRelativeMouseMode();
        return async::done();
    });
}
