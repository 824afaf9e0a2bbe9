#include "SessionWindow.h"

#include "app/WindowBus.h"
#include "app/WindowContext.h"
#include "app/WindowHelpers.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/session/SessionController.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "platform/WindowManager.h"
#include "ui/pages/SessionPage.h"

#include <QJsonDocument>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// A window brings itself to the front a little after it took a new session.
constexpr auto kOnTopDelay = 100ms;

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
    , m_tabs(new DesktopTabController(tabTypeOf(kind), context.clock(), false, this))
{
    context.registry().put(m_tabs);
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
    tab.label = tabLabel(m_context, session->peerId());
    tab.page = new SessionPage(m_context, *session);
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
    if (const QLatin1StringView method(sessionWindowKind(m_kind)->openSessionMethod); !method.isEmpty())
        channel.setHandler(method, [this](const QJsonValue &argument) { return openSession(argument); });
    if (m_kind != WindowType::FileTransfer) {
        channel.setHandler(u"active_session"_s,
                           [this](const QJsonValue &argument) { return activeSession(argument); });
    }
    channel.setHandler(u"rebuild"_s, [this](const QJsonValue &) {
        reloadCurrentWindow(m_context);
        return answer();
    });
    if (showsDisplays(m_kind)) {
        channel.setHandler(u"active_display_session"_s, [this](const QJsonValue &argument) {
            return activeDisplaySession(argument);
        });
        channel.setHandler(u"get_remote_list"_s, [this](const QJsonValue &) {
            return answer(peerIds().join(u","_s));
        });
        channel.setHandler(u"set_fullscreen"_s, [this](const QJsonValue &argument) {
            m_context.stateGlobal().setFullscreen(argument.toString() == "true"_L1);
            return answer();
        });
        // The views do not report their coordinates or cached session data yet.
        channel.setHandler(u"remote_window_coords"_s, [](const QJsonValue &) { return answer(); });
        channel.setHandler(u"get_cached_session_data"_s, [](const QJsonValue &) { return answer(); });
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
        m_context.clock().singleShot(kOnTopDelay, this, [this] { windowOnTop(m_context, m_windowId); });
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

void SessionWindow::onCloseRequested(WindowManager &window)
{
    // The pages may one day refuse; for now closing clears the tabs and hides the window.
    m_tabs->clear();
    window.hide();
    m_context.channel().call(0, u"hide"_s, QJsonObject{{u"id"_s, m_windowId}});
}
