/*
 * Builds the list of control actions from the session's permissions, peer platform and connection
 * kind, then registers shortcuts for the finished list. toolbarControls makes one Handlers object
 * and passes it to the helpers, which append entries whose actions are wrapped by it. The
 * conditions are checked while building, whereas the actions run later on a session that may have
 * changed or gone, so each wrapped action first checks its guarded pointers. Work that ends in a
 * future is not awaited; its failure is logged.
 */
#include "ToolbarControls.h"

#include <functional>
#include <utility>

#include <QPointer>

#include "QuorvaneFlagOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/dialogs/WaylandConsentDialogModel.h"
#include "models/frames/ScreenshotFlow.h"
#include "models/keyboard/KeyboardActionsModel.h"
#include "models/keyboard/KeyboardActionsState.h"
#include "models/services/SessionDialogs.h"
#include "models/session/ElevationModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionRequests.h"
#include "models/toolbar/ControlActions.h"
#include "models/toolbar/ToolbarShortcuts.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

const QString kEditIcon = u":/velthar/toolbar/edit.svg"_s;

/// The session, the window and the peer as the entries' handlers keep them: a handler runs only
/// while both the session and the window are there.
class Handlers
{
public:
    Handlers(ModelContext &window, const QString &peerId, FFI &session)
        : m_window(&window)
        , m_session(&session)
        , m_peerId(peerId)
    {
    }

    // Copies the two guarded pointers into the returned function, so the function can outlive this
    // object, which is a local of toolbarControls.
    std::function<void()> operator()(std::function<void(ModelContext &, FFI &)> action) const
    {
        return [window = m_window, session = m_session, action = std::move(action)] {
            if (window && session)
                action(*window, *session);
        };
    }

    // Adapts a plain function that needs only the session, such as sessionrequests::lockScreen.
    // The window still has to exist for it to run.
    std::function<void()> session(void (*action)(FFI &)) const
    {
        return (*this)([action](ModelContext &, FFI &session) { action(session); });
    }

    std::function<void()> connect(UriLinkType kind) const
    {
        // The peer id is copied into the handler because the member it comes from is gone by the
        // time the user clicks.
        return (*this)([peerId = m_peerId, kind](ModelContext &window, FFI &session) {
            (void)async::tolerant(controlactions::connectWithToken(window, peerId, session, kind),
                &window, "[Toolbar] the session was not opened:");
        });
    }

    /// Runs an action of the session's keyboard actions, logging its failure.
    std::function<void()> keyboard(QFuture<void> (KeyboardActionsModel::*action)()) const
    {
        // The model is looked up when the action runs, not when the menu is built, so nothing here
        // holds a pointer to it.
        return (*this)([action](ModelContext &, FFI &session) {
            (void)async::tolerant((KeyboardActionsModel::of(session).*action)(), &session,
                "[Toolbar] a keyboard action failed:");
        });
    }

    const QString &peerId() const { return m_peerId; }

private:
    QPointer<ModelContext> m_window;
    QPointer<FFI> m_session;
    QString m_peerId;
};

// A flag that cannot be read counts as disabled. The "Note" entry is then left out and the rest of
// the menu is still built.
bool accountDisabled(PlatformFFI &core)
{
    try {
        return core.flagOps().isDisableAccount();
    } catch (const std::exception &e) {
        qCWarning(lcSession).noquote()
            << "[Toolbar] the account flag could not be read:" << e.what();
        return true;
    }
}

/// The entries of a remote-control session that open other things: elevation, the OS password,
/// the clipboard keystrokes and their Wayland consent, sessions of other kinds, the note.
void addSessionEntries(QList<TTextMenu> &entries, ModelContext &window, FFI &session,
    const Handlers &on, const std::function<QString(const QString &)> &text)
{
    const FfiModel &model = session.ffiModel();
    const PeerInfo &peer = model.peerInfo();
    const bool keyboard = model.peerPermissions().keyboard();
    if (session.elevationModel().showRequestElevation(keyboard)) {
        entries.append({text(u"Request Elevation"_s),
            on([](ModelContext &, FFI &s) { s.dialogManager().showRequestElevationDialog(s); })});
    }
    if (keyboard) {
        // The entry has two actions: the row itself runs osPassword, and the pencil at its end
        // runs osPasswordEditIcon.
        entries.append({text(u"OS Password"_s), on.keyboard(&KeyboardActionsModel::osPassword), {},
            TrailingIconAction {kEditIcon, on([](ModelContext &, FFI &s) {
                                    KeyboardActionsModel::of(s).osPasswordEditIcon();
                                }),
                0.8}});
    }
    // Asks for the keyboard permission but not for view-only mode, so the entry is offered in a
    // view-only session too.
    if (keyboard && peer.platform != "Android"_L1) {
        entries.append({text(u"Send clipboard keystrokes"_s),
            on.keyboard(&KeyboardActionsModel::sendClipboardKeystrokes),
            u"send_clipboard_keystrokes"_s});
    }
    // Offered only when there is a choice to reset: either the option stored for this peer is set,
    // or the prompt is suppressed for this connection alone. The second is looked up only if the
    // first is not set.
    if (KeyboardActionsModel::of(session).peerIsWayland()
        && (window.options().mainGetPeerBoolOptionSync(
                on.peerId(), WaylandConsentDialogModel::kPeerOption)
            || KeyboardActionsState::of(window.registry(), &window)
                   .isWaylandKeyboardPromptSuppressedForConnection(session.sessionIdText()))) {
        entries.append({text(u"wayland-keyboard-input-reset-choice-tip"_s),
            on.keyboard(&KeyboardActionsModel::resetWaylandKeyboardChoice)});
    }
    // The order here is the order in the menu. These entries carry no shortcut id, and the beta
    // suffix is joined on after translation.
    const QList<std::pair<QString, UriLinkType>> kinds = {
        {text(u"Transfer file"_s), UriLinkType::fileTransfer},
        {text(u"View camera"_s), UriLinkType::viewCamera},
        {text(u"Terminal"_s) + u" (beta)"_s, UriLinkType::terminal},
        {text(u"TCP tunneling"_s), UriLinkType::portForward},
    };
    for (const auto &[label, kind] : kinds)
        entries.append({label, on.connect(kind)});
    if (!accountDisabled(window.platformFFI())) {
        entries.append({text(u"Note"_s), on([](ModelContext &w, FFI &s) {
                            (void)async::tolerant(controlactions::connectionNote(w, s), &w,
                                "[Toolbar] the note was not written:");
                        })});
    }
    // Added whatever entries came before it, so the peer entries that follow start a group of
    // their own.
    entries.append(TTextMenu::makeDivider());
}

/// The keys and requests a remote-control session sends to the peer.
void addPeerEntries(QList<TTextMenu> &entries, ModelContext &window, FFI &session,
    const Handlers &on, const std::function<QString(const QString &)> &text)
{
    const FfiModel &model = session.ffiModel();
    const PeerInfo &peer = model.peerInfo();
    const QString &platform = peer.platform;
    const bool keyboard = model.peerPermissions().keyboard();
    // Stricter than `keyboard`: it also requires that the session is not view-only. Ctrl+Alt+Del
    // and the lock use it; block input and switch sides ask only for `keyboard`, and the restart
    // asks for neither.
    const bool controls = keyboard && !model.viewOnly();
    // A Linux peer gets the entry whatever sasEnabled says; a peer on another platform gets it
    // only with sasEnabled set.
    if (controls && (platform == "Linux"_L1 || peer.sasEnabled)) {
        entries.append({text(u"Insert Ctrl + Alt + Del"_s),
            on.session(&sessionrequests::sendCtrlAltDel), u"send_ctrl_alt_del"_s});
    }
    // Depends on a permission of its own, so it can be offered without the keyboard permission. On
    // click it only opens the confirmation.
    if (model.peerPermissions().has(u"restart"_s)
        && (platform == "Linux"_L1 || platform == "Windows"_L1 || platform == "Mac OS"_L1)) {
        entries.append(
            {text(u"Restart remote device"_s), on([peerId = on.peerId()](ModelContext &, FFI &s) {
                 controlactions::confirmRestartRemoteDevice(s, peerId);
             }),
                u"restart_remote"_s});
    }
    if (controls) {
        entries.append(
            {text(u"Insert Lock"_s), on.session(&sessionrequests::lockScreen), u"insert_lock"_s});
    }
    if (keyboard && model.peerPermissions().has(u"block_input"_s) && platform == "Windows"_L1) {
        // Chooses the label alone. The handler works from the state known at the time of the
        // click, so the label is right only as long as that state has not changed since the build.
        const bool blocked = controlactions::blockInput(window, on.peerId());
        entries.append({text(blocked ? u"Unblock user input"_s : u"Block user input"_s),
            on([peerId = on.peerId()](
                   ModelContext &w, FFI &s) { controlactions::toggleBlockInput(w, peerId, s); }),
            u"toggle_block_input"_s});
    }
    // The comparison includes 1.2.0 itself. The count has to be exactly one: with two sessions to
    // the same peer the entry is left out.
    if (keyboard && platform != "Android"_L1
        && versionCmp(window.platformFFI(), peer.version, u"1.2.0"_s) >= 0
        && sessionrequests::sessionsCount(session, on.peerId()) == 1) {
        entries.append({text(u"Switch Sides"_s), on([peerId = on.peerId()](ModelContext &, FFI &s) {
                            controlactions::confirmSwitchSides(s, peerId);
                        }),
            u"switch_sides"_s});
    }
}

TTextMenu refreshEntry(const Handlers &on, const QString &label)
{
    return {label, on([](ModelContext &w, FFI &s) {
                // The two callbacks read the display and the display count when they are called,
                // not at the click. They guard the model separately and answer 0 once it is gone.
                const QPointer<FfiModel> model(&s.ffiModel());
                (void)async::tolerant(
                    sessionRefreshVideo(
                        w.platformFFI(), &s, s.sessionId(),
                        [model] { return model ? model->currentDisplay() : 0; },
                        [model] { return model ? int(model->peerInfo().displays.size()) : 0; }),
                    &s, "[Toolbar] the video was not refreshed:");
            }),
        u"refresh"_s};
}

// Both forms carry the same shortcut id, so the id stays with this entry whether or not a
// screenshot is pending.
TTextMenu screenshotEntry(
    FFI &session, const Handlers &on, const std::function<QString(const QString &)> &text)
{
    // A pending screenshot leaves the entry (and its shortcut) without an action.
    if (screenshotflow::screenshotInProgress(session))
        return {text(u"Taking screenshot"_s) + u" ..."_s, {}, u"screenshot"_s};
    return {
        text(u"Take screenshot"_s), on.session(&controlactions::takeScreenshot), u"screenshot"_s};
}

} // namespace

QList<TTextMenu> toolbarControls(ModelContext &context, const QString &peerId, FFI &session)
{
    PlatformFFI &core = context.platformFFI();
    // Borrows `core` and is used only during the build. Handlers must not keep it; they get
    // finished strings instead.
    const auto text = [&core](const QString &key) { return translate(core, key); };
    const Handlers on(context, peerId, session);
    const ConnType kind = session.connType();
    QList<TTextMenu> entries;
    // Other kinds of connection skip both groups and can get at most the refresh and screenshot
    // entries below.
    if (kind == ConnType::defaultConn) {
        addSessionEntries(entries, context, session, on, text);
        addPeerEntries(entries, context, session, on, text);
    }
    // An empty version gives no refresh entry, whatever the kind of connection.
    if (!session.ffiModel().peerInfo().version.isEmpty())
        entries.append(refreshEntry(on, text(u"Refresh"_s)));
    // The kind is tested first, so the core is asked about screenshots only for these two kinds.
    // Its answer is text, and anything but "true" leaves the entry out.
    if ((kind == ConnType::defaultConn || kind == ConnType::viewCamera)
        && sessionrequests::commonValue(session, u"is_screenshot_supported"_s) == u"true"_s) {
        entries.append(screenshotEntry(session, on, text));
    }
    // Has to follow the last append, because an entry added after it would have no shortcut
    // handler.
    registerTextMenuShortcuts(session.shortcutModel(), entries, toolbarshortcuts::controlIds());
    return entries;
}
