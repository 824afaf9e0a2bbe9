#include "SessionWindow.h"

#include <QJsonDocument>
#include <QTimer>

#include "app/WindowBus.h"
#include "app/WindowContext.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/session/SessionController.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "platform/WindowManager.h"
#include "ui/dialogs/CloseConfirmDialog.h"
#include "ui/pages/RemotePage.h"
#include "ui/widgets/AddButton.h"
#include "ui/widgets/DesktopTab.h"
#include "ui/widgets/DesktopTabState.h"
#include "ui/widgets/DragToResizeArea.h"
#include "ui/windows/AppWindow.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A window brings itself to the front a little after it took a new session.
constexpr auto kOnTopDelay = 100ms;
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
    case WindowType::Main:
    case WindowType::RemoteDesktop:
    case WindowType::Unknown:
        break;
    }
    return DesktopTabType::remoteScreen;
}

bool showsDisplays(WindowType kind)
{
    const SessionWindowKind *session = sessionWindowKind(kind);
    return session && session->showsDisplays;
}

QJsonObject objectOf(const QJsonValue &argument)
{
    return QJsonDocument::fromJson(argument.toString().toUtf8()).object();
}

std::optional<int> displayOf(const QJsonObject &arguments)
{
    const QJsonValue display = arguments.value("display"_L1);
    return display.isDouble() ? std::optional<int>(display.toInt()) : std::nullopt;
}

} // namespace

SessionWindow::SessionWindow(WindowContext &context, int windowId, WindowType kind)
    : QObject(&context)
    , m_context(context)
    , m_windowId(windowId)
    , m_kind(kind)
    , m_tabs(new DesktopTabController(tabTypeOf(kind), context, this))
{
    context.registry().put(m_tabs);
    connect(m_tabs, &DesktopTabController::tabsChanged, this, &SessionWindow::showTitle);
    connect(m_tabs, &DesktopTabController::selectedChanged, this, &SessionWindow::showTitle);
    connect(m_tabs, &DesktopTabController::tabRemoved, this, &SessionWindow::onTabRemoved);
}

QWidget *SessionWindow::buildView(AppWindow &window)
{
    DesktopTabOptions options;
    QPointer<AppWindow> guard(&window);
    options.onWindowCloseButton = [this, guard] {
        return guard ? handleWindowCloseButton(guard->dialogManager()) : async::ready(true);
    };
    options.tail = [this] { return new AddButton(m_context); };
    options.selectedBorderColor = QColor::fromRgba(kSelectedBorderColor);
    options.labelGetter = DesktopTab::tablabelGetter(m_context);
    auto *view = new DesktopTab(m_context, *m_tabs, options);
    showTitle();
    if (useCompatibleUiMode(m_context.platformFFI()))
        return view;
    return new DragToResizeArea(view, m_context.stateGlobal());
}

QFuture<bool> SessionWindow::handleWindowCloseButton(OverlayDialogManager &dialogs)
{
    const bool asks = m_tabs->length() >= 2 && m_kind != WindowType::PortForward
        && m_context.options().mainGetLocalBoolOptionSync(
            QString::fromLatin1(kConfirmClosingTabsOption));
    QFuture<bool> answer
        = asks ? closeConfirmDialog(dialogs, m_context.options()) : async::ready(true);
    return async::then(answer, this, [this](bool close) {
        if (close)
            m_tabs->clear();
        return close;
    });
}

void SessionWindow::onTabRemoved()
{
    // The last tab gone closes the window: the title bar hides it for reuse and tells the
    // main window, so it no longer counts as in use.
    if (m_tabs->length() == 0)
        DesktopTabState::of(m_context).closeWindow();
}

void SessionWindow::showTitle()
{
    WindowManager *window = m_context.nativeWindow();
    if (!window)
        return;
    // The selected peer's caption; the plain window name once no tab is left, so a window
    // reused later never shows a peer that is gone.
    const TabInfo *selected = m_tabs->selectedTab();
    window->setTitle(selected ? windowNameWithId(m_context, selected->key) : windowName(m_context));
}

void SessionWindow::addSession(const QJsonObject &arguments)
{
    SessionStart start = SessionStart::fromWindowArguments(m_kind, arguments);
    if (start.peerId.isEmpty())
        return;
    if (m_kind == WindowType::PortForward && selectPeer(start.peerId))
        return;
    auto *session = new SessionController(m_context, std::move(start), this);
    TabInfo tab;
    tab.key = session->tabKey();
    // The peer id: the title bar makes the caption from it.
    tab.label = session->peerId();
    tab.page = new RemotePage(m_context, *session);
    tab.session = session;
    m_tabs->add(std::move(tab));
    session->start();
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
    if (const QLatin1StringView method(sessionWindowKind(m_kind)->openSessionMethod);
        !method.isEmpty())
        channel.setHandler(
            method, [this](const QJsonValue &argument) { return openSession(argument); });
    if (m_kind != WindowType::FileTransfer) {
        channel.setHandler(u"active_session"_s,
            [this](const QJsonValue &argument) { return activeSession(argument); });
    }
    channel.setHandler(u"rebuild"_s, [this](const QJsonValue &) {
        reloadCurrentWindow(m_context);
        return answer();
    });
    if (showsDisplays(m_kind)) {
        channel.setHandler(u"active_display_session"_s,
            [this](const QJsonValue &argument) { return activeDisplaySession(argument); });
        channel.setHandler(u"get_remote_list"_s,
            [this](const QJsonValue &) { return answer(peerIds().join(u","_s)); });
        channel.setHandler(u"set_fullscreen"_s, [this](const QJsonValue &argument) {
            m_context.stateGlobal().setFullscreen(argument.toString() == "true"_L1);
            return answer();
        });
        // The views do not report their coordinates or cached session data yet.
        channel.setHandler(u"remote_window_coords"_s, [](const QJsonValue &) { return answer(); });
        channel.setHandler(
            u"get_cached_session_data"_s, [](const QJsonValue &) { return answer(); });
    }
    channel.setReady();
}

QFuture<QJsonValue> SessionWindow::openSession(const QJsonValue &argument)
{
    const QJsonObject arguments = objectOf(argument);
    const int tabsBefore = m_tabs->length();
    addSession(arguments);
    if (!showsDisplays(m_kind)) {
        windowOnTop(m_context, m_windowId);
        return answer();
    }
    // The frame is placed on the next turn, and the window comes to the front a little later.
    const QString peerId = arguments.value("id"_L1).toString();
    QTimer::singleShot(0, this, [this, tabsBefore, peerId, arguments] {
        if (m_context.stateGlobal().fullscreen())
            m_context.stateGlobal().setFullscreen(false);
        setNewConnectWindowFrame(m_context, m_windowId, peerId, tabsBefore, m_kind,
            displayOf(arguments), parseParamScreenRect(arguments));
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
        found = !peerId.isEmpty() && selected && selected->key == peerId;
    } else {
        found = selectPeer(peerId);
    }
    if (found)
        windowOnTop(m_context, m_windowId);
    return answer(found);
}

QFuture<QJsonValue> SessionWindow::activeDisplaySession(const QJsonValue &argument)
{
    const bool found = selectPeer(objectOf(argument).value("id"_L1).toString());
    if (found)
        windowOnTop(m_context, m_windowId);
    return answer(found);
}
