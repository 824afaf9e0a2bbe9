/*
 * Runs the connection manager's window, from environment set-up to the end of the process.
 * Start-up is a chain of futures: initialise, install the hooks, build the page, read the hide
 * setting, then show or hide the window. The models and the page reach the window through hook
 * structs whose callbacks lead back to this object. Opacity doubles as the visibility state, 1.0
 * for shown and 0.0 for hidden, and showing or hiding has no effect until the start-up variant has
 * run. Closing by the user only hides the window; closeWindow() is what ends the process.
 */
#include "ConnectionManagerRole.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "QuorvaneCmOps.h"
#include "QuorvaneMainOps.h"
#include "app/UriLinks.h"
#include "app/WindowHelpers.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "entry/WindowRuntime.h"
#include "models/chat/ChatModel.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/CmWindowPlacement.h"
#include "models/cm/ServerModel.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/window/WindowModels.h"
#include "ui/dialogs/CloseConfirmDialog.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/pages/DesktopServerPage.h"
#include "ui/windows/AppWindow.h"

using namespace Qt::StringLiterals;

namespace {
// Shared by the shown start, the hidden start and the placement, so the window keeps one size.
const QSize kCmWindowSize(300, 490);
} // namespace

// Being a child of the runtime, the role goes when the runtime does; its callbacks rely on that
// when they use m_runtime.
ConnectionManagerRole::ConnectionManagerRole(
    WindowRuntime &runtime, StartupFailureHandler onFailure)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_onFailure(std::move(onFailure))
{
}

QFuture<void> ConnectionManagerRole::run()
{
    WindowContext &context = m_runtime.context();
    context.setDesktopType(DesktopType::cm);
    return async::then(
        m_runtime.initEnv(u"cm"_s, m_onFailure), this, [this, &context](bool started) {
            // After a failed initialisation nothing else is built; initEnv was given the failure
            // handler.
            if (!started)
                return async::done();
            ServerModel &server = m_runtime.context().windowModels().serverModel();
            // The hooks are set before the page exists, so calls to show or hide may come early;
            // m_cmWindowReady makes those do nothing.
            server.setWindowHooks(windowHooks());
            // What the clients do to this machine's files, kept by the global session object.
            FFI &global = *context.globalFfi();
            global.setCmFileModel(new CmFileModel(context, server, &global));
            ChatModel &chat = chatModel();
            m_runtime.runApp([this, &context, &server, &chat](AppWindow &) {
                auto *page = new DesktopServerPage(context, server, chat, managerHooks());
                m_manager = &page->manager();
                // The page does not wait for this answer. It is used only if the manager is still
                // there and the call neither failed nor was cancelled, since result() must not be
                // read otherwise.
                async::onFinished(context.platformFFI().mainOps().mainGetApiServer(), this,
                    [this](const QFuture<QString> &answer) {
                        if (m_manager && answer.isValid() && !answer.isCanceled()
                            && !async::errorOf(answer))
                            m_manager->setAccountServer(answer.result());
                    });
                return page;
            });
            // A close request must not destroy the window while clients may be connected, so it is
            // turned into hiding.
            m_runtime.windowManager().setPreventClose(true);
            connect(
                &m_runtime.window(), &AppWindow::closeRequested, this, [this] { hideCmWindow(); });
            auto hideConfig
                = async::recover(context.platformFFI().cmOps().cmGetConfig(u"hide_cm"_s), this,
                    QString(), "hide_cm:");
            return async::then(hideConfig, this, [this, &server](const QString &config) {
                // Only the exact text "true" hides the window; an empty or different value shows
                // it.
                const bool hidden = config == "true"_L1;
                server.setHideCm(hidden);
                // Both branches run as start-up, which sets m_cmWindowReady and so enables later
                // show and hide calls.
                return async::then(
                    hidden ? hideCmWindow(true) : showCmWindow(true), this, [this, hidden] {
                        m_runtime.windowManager().setResizable(false);
                        // The window took its decorations meanwhile: place it once more.
                        if (!hidden)
                            placeTopRight();
                        // Links that reach this window go to the core.
                        urilinks::listenUniLinks(m_runtime.context(), false);
                    });
            });
        });
}

// Gives the global session's chat model its ways to act on this window and returns it for the
// page.
ChatModel &ConnectionManagerRole::chatModel()
{
    // Every session object has its chat model; the window's global one is this window's.
    auto *chat = qobject_cast<ChatModel *>(m_runtime.globalFfi().chatModel());
    Q_ASSERT(chat);
    ChatModel::WindowHooks hooks;
    hooks.showCmWindow = [this] { return showCmWindow(); };
    hooks.bringToFront = [this] { windowOnTop(m_runtime.context()); };
    hooks.isMinimized = [this] { return m_runtime.windowManager().isMinimized(); };
    // The window is shown before its bounds change. The screen is looked up through a callback
    // that can report an error.
    hooks.setCmWindowBounds = [this](QSize size) {
        m_runtime.windowManager().show();
        setWindowsCmWindowBounds(
            m_runtime.windowManager(), size, [this](QString *error) { return screenInfo(error); });
    };
    chat->setWindowHooks(std::move(hooks));
    return *chat;
}

// Builds the callbacks the page's manager uses. Message boxes go to the global session's dialog
// manager, while the close question goes to the window's own.
ConnectionManager::Hooks ConnectionManagerRole::managerHooks()
{
    WindowManager &window = m_runtime.windowManager();
    WindowContext &context = m_runtime.context();
    ConnectionManager::Hooks hooks;
    hooks.panel.minimizeWindow = [&window] { window.minimize(); };
    hooks.panel.closeWindow = [this] { closeWindow(); };
    hooks.panel.msgBox = [this](const MsgBoxRequest &request) {
        m_runtime.globalFfi().dialogManager().msgBox(request);
    };
    hooks.confirmClose = [this, &context] {
        return closeConfirmDialog(m_runtime.window().dialogManager(), context.options());
    };
    hooks.setTitle = [this](const QString &peerId) {
        m_runtime.window().setTitle(windowNameWithId(m_runtime.context(), peerId));
    };
    hooks.startDragging = [this] {
        // A widget has no handle until its native window is created; dragging is then ignored.
        if (QWindow *handle = m_runtime.window().windowHandle())
            handle->startSystemMove();
    };
    return hooks;
}

// `error` must not be null: it is written when there is no handle or no screen, and left alone on
// success.
std::optional<CmWindowScreenInfo> ConnectionManagerRole::screenInfo(QString *error)
{
    QWindow *handle = m_runtime.window().windowHandle();
    QScreen *screen = handle ? handle->screen() : nullptr;
    if (!screen) {
        *error = u"the window is on no screen"_s;
        return std::nullopt;
    }
    // This window system works in logical pixels: a scale of 1 keeps them.
    return CmWindowScreenInfo {1.0, screen->availableGeometry()};
}

void ConnectionManagerRole::closeWindow()
{
    // Closing waits for asynchronous work, so a second request can arrive meanwhile; the flag lets
    // the sequence run once and is not reset.
    if (m_closing)
        return;
    m_closing = true;
    // Every client is told first and the global session closed; then the process ends with its
    // window.
    WindowContext &context = m_runtime.context();
    const QFuture<void> clients = context.windowModels().serverModel().closeAll();
    const QFuture<void> session = m_runtime.globalFfi().close();
    // Both waits must end before the window goes, so neither the clients' closing nor the
    // session's is cut short.
    async::onFinished(async::whenAll(this,
                          {async::whenFinished(clients, this), async::whenFinished(session, this)}),
        this, [this](const QFuture<void> &) {
            WindowManager &window = m_runtime.windowManager();
            // Undoes the setting made in run(); with it still on, closing would be held back as a
            // user's close is.
            window.setPreventClose(false);
            window.close();
            // A hidden window's close ends no event loop: the process ends here.
            Q_EMIT m_runtime.context().programEndRequested();
        });
}

// Builds the callbacks through which the server model drives the window as clients come and go.
ServerModel::WindowHooks ConnectionManagerRole::windowHooks()
{
    WindowManager &window = m_runtime.windowManager();
    ServerModel::WindowHooks hooks;
    hooks.showCmWindow = [this] { showCmWindow(); };
    hooks.hideCmWindow = [this] { hideCmWindow(); };
    hooks.bringToFront = [this] { windowOnTop(m_runtime.context()); };
    hooks.minimizeWindow = [&window] { window.minimize(); };
    hooks.closeWindow = [this] { closeWindow(); };
    hooks.dismissDialog
        = [this](const QString &tag) { m_runtime.window().dialogManager().dismissByTag(tag); };
    hooks.updateChatConnId = [this](const QString &peerId, int connId) {
        // Looked up on each call instead of being captured, so a missing chat model just skips the
        // update.
        if (auto *chat = qobject_cast<ChatModel *>(m_runtime.globalFfi().chatModel()))
            chat->updateConnIdOfKey({peerId, connId});
    };
    return hooks;
}

void ConnectionManagerRole::placeTopRight()
{
    m_runtime.windowManager().setSizeAndAlignment(
        kCmWindowSize, WindowManager::Alignment::TopRight);
}

// The start-up variant prepares and shows the window whatever its state. The normal one acts only
// on a ready window that is not fully opaque, so repeated calls for a shown window neither move it
// nor take the focus.
QFuture<void> ConnectionManagerRole::showCmWindow(bool isStartup)
{
    WindowManager &window = m_runtime.windowManager();
    QuorvaneMainOps &core = m_runtime.context().platformFFI().mainOps();
    if (isStartup) {
        window.waitUntilReadyToShow(
            m_runtime.hiddenTitleBarOptions(kCmWindowSize, false, true), {});
        core.mainHideDock();
        window.show();
        window.focus();
        window.setOpacity(1.0);
        placeTopRight();
        // Set last, once the window has its options, size and place.
        m_cmWindowReady = true;
        return async::done();
    }
    if (!m_cmWindowReady || window.opacity() == 1.0)
        return async::done();
    window.setOpacity(1.0);
    window.focus();
    window.minimize();
    // Placement is repeated each time the window comes back, so a position the user dragged it to
    // is not kept after hiding.
    placeTopRight();
    return windowOnTop(m_runtime.context());
}

// Mirrors showCmWindow(): start-up applies the hidden state unconditionally, later calls return
// early when the window is not ready or already hidden.
QFuture<void> ConnectionManagerRole::hideCmWindow(bool isStartup)
{
    WindowManager &window = m_runtime.windowManager();
    QuorvaneMainOps &core = m_runtime.context().platformFFI().mainOps();
    if (isStartup) {
        // Made transparent first, so the steps that follow do not flash a window on the screen.
        window.setOpacity(0.0);
        window.waitUntilReadyToShow(m_runtime.hiddenTitleBarOptions(kCmWindowSize), {});
        core.mainHideDock();
        window.minimize();
        window.hide();
        m_cmWindowReady = true;
        return async::done();
    }
    if (!m_cmWindowReady || window.opacity() == 0.0)
        return async::done();
    // The 0.0 set here is what the next showCmWindow() tests; hiding without it would make that
    // call take the window for shown and return.
    window.setOpacity(0.0);
    core.mainHideDock();
    window.minimize();
    window.hide();
    return async::done();
}
