/*
 * Runs a window whose tabs are sessions of one kind, from opening them on request to closing the
 * window after the last one. Calls from other windows arrive as JSON through the handlers of
 * installCalls(); openSession() passes them to addSession(), which creates the session, its page
 * and its tab, and starts it. The tab controller is the shared state: its signals drive the title,
 * the current session and the clean-up after a removed tab. Windows that show displays also keep
 * per-peer registry states and a remote count, which is refreshed after most calls.
 */
#include "SessionWindow.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QMenu>
#include <QTimer>
#include <QUuid>

#include "app/WindowBus.h"
#include "app/WindowContext.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "common/Redaction.h"
#include "models/input/HeldKeys.h"
#include "models/input/RemoteWindowCoords.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/session/TabSessionActions.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"
#include "platform/WindowManager.h"
#include "ui/dialogs/CloseConfirmDialog.h"
#include "ui/pages/RemotePage.h"
#include "ui/pages/ViewCameraPage.h"
#include "ui/pages/lifecycle/SessionPageDisposal.h"
#include "ui/terminal/TerminalPage.h"
#include "ui/terminal/TerminalTabs.h"
#include "ui/widgets/AddButton.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DesktopTabState.h"
#include "ui/widgets/DragToResizeArea.h"
#include "ui/widgets/TabbarIcons.h"
#include "ui/windows/AppWindow.h"
#include "ui/windows/HeldKeysFilter.h"
#include "ui/windows/RelativeMouseModeHint.h"
#include "ui/windows/SessionTabLabel.h"
#include "ui/windows/WindowClosingLoop.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A window brings itself to the front a little after it took a new session.
constexpr auto kOnTopDelay = 100ms;

/// The home of the session a tab shows; this window's tabs hold nothing else.
SessionController *sessionHomeOf(const TabInfo &tab)
{
    // A tab whose session is gone or of another type gives null, so callers have to check.
    return qobject_cast<SessionController *>(tab.session.data());
}
/// The accent under the selected tab of session windows.
constexpr QRgb kSelectedBorderColor = 0xFF0071FF;

DesktopTabType tabTypeOf(WindowType kind)
{
    switch (kind) {
    case WindowType::FileTransfer:
        return DesktopTabType::fileTransfer;
    case WindowType::ViewCamera:
        return DesktopTabType::viewCamera;
    case WindowType::PortForward:
        return DesktopTabType::portForward;
    case WindowType::Terminal:
        return DesktopTabType::terminal;
    // The main and unknown kinds have no tab type of their own and share the remote screen's.
    case WindowType::Main:
    case WindowType::RemoteDesktop:
    case WindowType::Unknown:
        break;
    }
    return DesktopTabType::remoteScreen;
}

bool showsDisplays(WindowType kind)
{
    // A kind with no session entry counts as showing no displays.
    const SessionWindowKind *session = sessionWindowKind(kind);
    return session && session->showsDisplays;
}

QJsonObject objectOf(const QJsonValue &argument)
{
    // The argument is JSON text carried inside a JSON string. Anything else, or text that does not
    // parse, gives an empty object, so later lookups find undefined values.
    return QJsonDocument::fromJson(argument.toString().toUtf8()).object();
}

std::optional<int> displayOf(const QJsonObject &arguments)
{
    const QJsonValue display = arguments.value("display"_L1);
    // A missing display stays distinct from display 0.
    return display.isDouble() ? std::optional<int>(display.toInt()) : std::nullopt;
}

} // namespace

SessionWindow::SessionWindow(WindowContext &context, int windowId, WindowType kind)
    : QObject(&context)
    , m_context(context)
    , m_windowId(windowId)
    , m_kind(kind)
    , m_tabs(new DesktopTabController(tabTypeOf(kind), context, this))
    , m_closingLoop(new WindowClosingLoop(context.clock(),
          {[this] { return m_tabs->length() > 0; },
              [this] {
                  const WindowManager *window = m_context.nativeWindow();
                  return !window || !window->isVisible();
              },
              [this] { DesktopTabState::of(m_context).closeWindow(); }},
          this))
{
    context.registry().put(m_tabs);
    if (showsDisplays()) {
        // The count exists only for windows that show displays; refreshRemoteCount() relies on
        // finding none elsewhere.
        RemoteCountState::init(context.registry());
        context.channel().setLogTag(
            kind == WindowType::ViewCamera ? u"View Camera Page"_s : u"Remote Page"_s);
    }
    // The title names the selected tab, so it can change with the list as well as with the
    // selection.
    connect(m_tabs, &DesktopTabController::tabsChanged, this, &SessionWindow::showTitle);
    connect(m_tabs, &DesktopTabController::selectedChanged, this, &SessionWindow::showTitle);
    connect(m_tabs, &DesktopTabController::tabSelected, this, &SessionWindow::onTabSelected);
    connect(m_tabs, &DesktopTabController::tabRemoved, this,
        [this](int, const QString &key) { onTabRemoved(key); });
}

bool SessionWindow::showsDisplays() const
{
    return ::showsDisplays(m_kind);
}

QWidget *SessionWindow::buildView(AppWindow &window)
{
    DesktopTabOptions options;
    QPointer<AppWindow> guard(&window);
    // If the window is already gone there is nowhere to ask, so the answer is yes and the tabs are
    // left alone.
    options.onWindowCloseButton = [this, guard] {
        return guard ? handleWindowCloseButton(guard->dialogManager()) : async::ready(true);
    };
    options.tail = [this]() -> QWidget * {
        if (m_kind != WindowType::RemoteDesktop)
            return new AddButton(m_context);
        // How to leave relative mouse mode, before the add button, while the selected tab is in
        // it.
        auto *tail = new QWidget;
        auto *row = new QHBoxLayout(tail);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new RelativeMouseModeHint(*m_tabs, m_context.stateGlobal(),
            translate(m_context, u"rel-mouse-exit-{Ctrl+Alt}-tip"_s)));
        row->addWidget(new AddButton(m_context));
        return tail;
    };
    options.selectedBorderColor = QColor::fromRgba(kSelectedBorderColor);
    options.labelGetter = DesktopTab::tablabelGetter(m_context);
    // Other kinds keep the tab strip's own label and get no context menu from here.
    if (showsDisplays()) {
        options.tabBuilder = [this](const QString &key, QWidget *icon, QWidget *label,
                                 const TabThemeConf &) -> QWidget * {
            return new SessionTabLabel(m_context, key, icon, label);
        };
        options.tabMenuBuilder
            = [this](const QString &key, QWidget *parent) { return tabMenu(key, parent); };
    }
    auto *view = new DesktopTab(m_context, *m_tabs, options);
    new HeldKeysFilter(HeldKeys::of(m_context), window);
    // A source that is already set is kept, so building the view again does not replace it.
    if (!m_coordsSource) {
        // Where this window stands, for a drag that comes over from another remote window.
        m_coordsSource = [this](SessionController &session) -> QJsonValue {
            const WindowManager *native = m_context.nativeWindow();
            const auto coords = native
                ? RemoteWindowCoords::of(session.ffi(), QRectF(native->frame()))
                : std::nullopt;
            return coords ? QJsonValue(coords->toJson()) : QJsonValue();
        };
    }
    showTitle();
    // In compatible mode the view is returned bare, without the area that resizes the window by
    // its edges.
    if (useCompatibleUiMode(m_context.platformFFI()))
        return view;
    return new DragToResizeArea(view, m_context.stateGlobal());
}

QFuture<bool> SessionWindow::handleWindowCloseButton(OverlayDialogManager &dialogs)
{
    // The question needs two tabs or more, a kind other than port forwarding, and the user's
    // option switched on; otherwise the close goes ahead unasked.
    const bool asks = m_tabs->length() >= 2 && m_kind != WindowType::PortForward
        && m_context.options().mainGetLocalBoolOptionSync(
            QString::fromLatin1(kConfirmClosingTabsOption));
    QFuture<bool> answer
        = asks ? closeConfirmDialog(dialogs, m_context.options()) : async::ready(true);
    // The tabs are cleared only after a yes, and the same answer is passed on, so a no leaves both
    // tabs and window as they were.
    return async::then(answer, this, [this](bool close) {
        if (close)
            m_tabs->clear();
        return close;
    });
}

void SessionWindow::onTabRemoved(const QString &key)
{
    // The last tab gone closes the window: the title bar hides it for reuse and tells the
    // main window, so it no longer counts as in use.
    if (!showsDisplays()) {
        if (m_tabs->length() == 0)
            DesktopTabState::of(m_context).closeWindow();
        return;
    }
    // Windows with displays do not close directly here: the loop is given the checks for new tabs
    // and visibility first.
    if (m_tabs->length() == 0)
        m_closingLoop->start();
    // The peer's state goes with its tab; addSession() creates it again if the peer comes back.
    ConnectionTypeState::remove(m_context.registry(), key);
    if (m_kind == WindowType::RemoteDesktop)
        m_context.stateGlobal().removeRelativeMouseMode(key);
    refreshRemoteCount();
}

void SessionWindow::onTabSelected(const QString &key)
{
    if (!showsDisplays())
        return;
    // The tab's session becomes the current one. The unread count is reset even if no session is
    // found for the key.
    if (SessionController *session = sessionOf(key))
        tabsession::setCurrent(session->ffi());
    UnreadChatCountState::set(m_context.registry(), key, 0);
}

void SessionWindow::refreshRemoteCount()
{
    // addSession() also comes here for kinds that have no count, so finding none is normal.
    if (ObservableInt *count = RemoteCountState::find(m_context.registry()))
        count->setValue(m_tabs->length());
}

SessionController *SessionWindow::sessionOf(const QString &key) const
{
    const int index = m_tabs->indexOf(key);
    return index < 0 ? nullptr : sessionHomeOf(m_tabs->tabs()[index]);
}

void SessionWindow::showTitle()
{
    WindowManager *window = m_context.nativeWindow();
    if (!window)
        return;
    // The selected peer's caption; the plain window name once no tab is left, so a window
    // reused later never shows a peer that is gone.
    const TabInfo *selected = m_tabs->selectedTab();
    // A terminal tab's key holds more than the peer, so the peer is taken out of it; a key that
    // cannot be split is used whole.
    const QString peer = selected && m_kind == WindowType::Terminal
        ? TerminalPage::peerOfTabKey(selected->key).value_or(selected->key)
        : (selected ? selected->key : QString());
    window->setTitle(selected ? windowNameWithId(m_context, peer) : windowName(m_context));
}

void SessionWindow::addSession(const QJsonObject &arguments)
{
    if (m_kind == WindowType::Terminal) {
        // A terminal per tab; its id is the one given or the next one.
        const QJsonValue given = arguments.value("terminalId"_L1);
        const int terminalId = given.isDouble() ? given.toInt() : m_nextTerminalId;
        // The counter moves past the highest id used and never back. With 3 as the next id, a
        // given 7 makes it 8, while a given 2 leaves it at 3.
        m_nextTerminalId = std::max(m_nextTerminalId, terminalId + 1);
        terminaltabs::addTerminalTab(m_context, *m_tabs, arguments, terminalId);
        return;
    }
    SessionStart start = SessionStart::fromWindowArguments(m_kind, arguments);
    if (start.peerId.isEmpty())
        return;
    // A port-forward window has one tab per peer: a second request just selects it.
    if (m_kind == WindowType::PortForward && selectPeer(start.peerId))
        return;
    if (showsDisplays()) {
        const QJsonValue sessionId = arguments.value("session_id"_L1);
        // A missing or null id asks for a new session. An id that is present but was not accepted
        // as a moved session stops here, before any state or tab is created.
        if (!sessionId.isNull() && !sessionId.isUndefined() && !start.movedSessionId) {
            qCWarning(lcWindows).noquote()
                << "[Remote Page] the session id" << redactSecrets(sessionId.toVariant().toString())
                << "is no UUID; no tab is added";
            return;
        }
        // A peer that has a tab here already: that tab is selected and no second session is
        // made (it would take the registry's place of the running one).
        if (const int index = m_tabs->indexOf(start.peerId); index >= 0) {
            m_tabs->jumpTo(index, false);
            return;
        }
        // This has to come before the tab is added: SessionTabLabel looks the state up in its
        // constructor and would otherwise miss its changes.
        ConnectionTypeState::init(m_context.registry(), start.peerId);
    }
    // The start data is moved into the session, so from here on the key and the peer id are read
    // from the session.
    auto *session = new SessionController(m_context, std::move(start), this);
    TabInfo tab;
    tab.key = session->tabKey();
    // The peer id: the title bar makes the caption from it.
    tab.label = session->peerId();
    if (m_kind == WindowType::ViewCamera)
        tab.page = new ViewCameraPage(m_context, *session);
    else
        tab.page = new RemotePage(m_context, *session);
    tab.session = session;
    if (showsDisplays()) {
        tab.selectedIcon = stripIcon(StripIcon::monitorFilled);
        tab.unselectedIcon = stripIcon(StripIcon::monitorOutlined);
        // Copied because the tab is moved into the controller below, while the close callback
        // needs the key later.
        const QString key = tab.key;
        tab.onClose = [this, key] { m_tabs->closeBy(key); };
    }
    m_tabs->add(std::move(tab));
    // Started after its tab and page are in place, so they are there when the session begins to
    // report.
    session->start();
    refreshRemoteCount();
}

QStringList SessionWindow::peerIds() const
{
    QStringList ids;
    for (const TabInfo &tab : m_tabs->tabs())
        ids.append(tab.key);
    return ids;
}

bool SessionWindow::selectPeer(const QString &peerId)
{
    return m_tabs->jumpToByKey(peerId);
}

void SessionWindow::installCalls()
{
    WindowChannel &channel = m_context.channel();
    // The kind must have a session entry, as the pointer is used unchecked. An empty method name
    // means this kind registers no call for opening sessions.
    if (const QLatin1StringView method(sessionWindowKind(m_kind)->openSessionMethod);
        !method.isEmpty()) {
        setCountedHandler(
            method, [this](const QJsonValue &argument) { return openSession(argument); });
    }
    if (m_kind != WindowType::FileTransfer) {
        channel.setHandler(u"active_session"_s,
            [this](const QJsonValue &argument) { return activeSession(argument); });
    }
    setCountedHandler(u"rebuild"_s, [this](const QJsonValue &) {
        reloadCurrentWindow(m_context);
        return answer();
    });
    if (showsDisplays())
        installDisplayCalls();
    // Comes last, so the handlers above are in place by the time the channel counts as ready.
    channel.setReady();
}

void SessionWindow::setCountedHandler(
    const QString &method, std::function<QFuture<QJsonValue>(const QJsonValue &argument)> handler)
{
    if (!showsDisplays()) {
        m_context.channel().setHandler(method, std::move(handler));
        return;
    }
    m_context.channel().setHandler(
        method, [this, handler = std::move(handler)](const QJsonValue &argument) {
            // The count is refreshed as soon as the handler returns, not when its future finishes.
            // That is enough for openSession(), which adds its tab before it returns.
            QFuture<QJsonValue> answered = handler(argument);
            refreshRemoteCount();
            return answered;
        });
}

void SessionWindow::installDisplayCalls()
{
    WindowChannel &channel = m_context.channel();
    // These answer at once and leave the remote count alone.
    channel.setHandler(u"active_display_session"_s,
        [this](const QJsonValue &argument) { return activeDisplaySession(argument); });
    channel.setHandler(u"get_remote_list"_s,
        [this](const QJsonValue &) { return answer(peerIds().join(u","_s)); });
    channel.setHandler(
        u"get_session_id_list"_s, [this](const QJsonValue &) { return answer(sessionIdList()); });

    setCountedHandler(u"get_cached_session_data"_s,
        [this](const QJsonValue &argument) { return answer(cachedSessionData(argument)); });
    setCountedHandler(u"remote_window_coords"_s, [this](const QJsonValue &) {
        SessionController *session
            = m_tabs->selectedTab() ? sessionHomeOf(*m_tabs->selectedTab()) : nullptr;
        // Answers null when no tab is selected, its session is gone, or the source has no
        // coordinates.
        return answer(session && m_coordsSource ? m_coordsSource(*session) : QJsonValue());
    });
    setCountedHandler(u"set_fullscreen"_s, [this](const QJsonValue &argument) {
        // Only the text "true" turns full screen on; any other argument, a JSON boolean included,
        // turns it off.
        m_context.stateGlobal().setFullscreen(argument.toString() == "true"_L1);
        return answer();
    });
    // Clearing runs no removal callback: the closing loop does not start, the window's own
    // close path (or the program's end) takes the window down.
    setCountedHandler(u"onDestroy"_s, [this](const QJsonValue &) {
        m_tabs->clear();
        return answer();
    });
    setCountedHandler(u"disable_grab_keyboard"_s, [](const QJsonValue &) { return answer(); });
    // Any other method: nothing to do, but the count is refreshed all the same.
    channel.setFallbackHandler([this](const QJsonValue &) {
        refreshRemoteCount();
        return answer();
    });
}

QString SessionWindow::sessionIdList() const
{
    QStringList items;
    for (const TabInfo &tab : m_tabs->tabs()) {
        // Pairs are joined as "peer,session;peer,session"; tabs without a session are left out.
        if (SessionController *session = sessionHomeOf(tab))
            items.append(tab.key + u',' + session->ffi().sessionIdText());
    }
    return items.join(u';');
}

QJsonValue SessionWindow::cachedSessionData(const QJsonValue &argument)
{
    const QJsonObject request = objectOf(argument);
    const QString peerId = request.value("id"_L1).toString();
    SessionController *session = sessionOf(peerId);
    if (!session) {
        qCDebug(lcWindows).noquote()
            << u"Failed to get cached session data: no tab of %1"_s.arg(peerId);
        return {};
    }
    // Taken before the tab is closed, because closing can take away the session the data comes
    // from.
    const QString data = session->ffi().ffiModel().cachedPeerData().toString();
    if (request.value("close"_L1).toBool()) {
        // The session goes on in the window that asked: the tab leaves without closing it.
        CloseSessionOnDispose::of(m_context.registry(), &m_context, m_kind).set(peerId, false);
        // The flag set above must be in place first, since closing the tab is what leads to the
        // page's disposal.
        m_tabs->closeBy(peerId);
    }
    return data;
}

QFuture<QJsonValue> SessionWindow::moveTabToNewWindow(const QString &key)
{
    SessionController *session = sessionOf(key);
    if (!session)
        return answer();
    // Window 3 and peer 123 give "3,123,<session id>,RemoteDesktop"; the receiver has to rely on
    // this order. Passing the values in one arg() call keeps a percent sign in a key from being
    // taken for a placeholder.
    const QString text
        = u"%1,%2,%3,%4"_s.arg(QString::number(m_windowId), key, session->ffi().sessionIdText(),
            m_kind == WindowType::ViewCamera ? u"ViewCamera"_s : u"RemoteDesktop"_s);
    return m_context.channel().call(0, u"move_tab_to_new_window"_s, text);
}

QFuture<QJsonValue> SessionWindow::openSession(const QJsonValue &argument)
{
    const QJsonObject arguments = objectOf(argument);
    // Counted before the session is added, because the frame placement is told how many tabs the
    // window had until then.
    const int tabsBefore = m_tabs->length();
    addSession(arguments);
    if (!showsDisplays()) {
        windowOnTop(m_context, m_windowId);
        return answer();
    }
    // The frame is placed on the next turn, and the window comes to the front a little later.
    const QString peerId = arguments.value("id"_L1).toString();
    // The values are captured by copy, as this call has returned by the time the timer fires. With
    // this object as context, a destroyed window cancels the work.
    QTimer::singleShot(0, this, [this, tabsBefore, peerId, arguments] {
        // Full screen is left before the new frame is set, so that the frame applies to a normal
        // window.
        if (m_context.stateGlobal().fullscreen())
            m_context.stateGlobal().setFullscreen(false);
        setNewConnectWindowFrame(m_context, m_windowId, peerId, tabsBefore, m_kind,
            displayOf(arguments), parseParamScreenRect(arguments));
        // The delay of 100 ms starts once the frame is placed, not when the call arrived.
        m_context.clock().singleShot(
            kOnTopDelay, this, [this] { windowOnTop(m_context, m_windowId); });
    });
    return answer();
}

QFuture<QJsonValue> SessionWindow::activeSession(const QJsonValue &argument)
{
    const QString peerId = argument.toString();
    bool found = false;
    if (m_kind == WindowType::Terminal) {
        // A terminal window holds the peer when its selected tab belongs to it.
        const TabInfo *selected = m_tabs->selectedTab();
        // The selected tab alone decides: a peer whose terminal is in a background tab is answered
        // with false. An empty id matches nothing.
        found
            = !peerId.isEmpty() && selected && TerminalPage::peerOfTabKey(selected->key) == peerId;
    } else {
        found = selectPeer(peerId);
    }
    // The window comes to the front only on a match, so a caller can ask several windows in turn
    // without disturbing the others.
    if (found)
        windowOnTop(m_context, m_windowId);
    return answer(found);
}

QFuture<QJsonValue> SessionWindow::activeDisplaySession(const QJsonValue &argument)
{
    // Unlike activeSession(), which takes the bare peer id, this call takes a JSON object and
    // reads its "id".
    const bool found = selectPeer(objectOf(argument).value("id"_L1).toString());
    if (found)
        windowOnTop(m_context, m_windowId);
    return answer(found);
}
