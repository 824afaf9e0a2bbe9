#include "SubWindowRole.h"

#include "app/CoreQueries.h"
#include "app/MultiWindowManager.h"
#include "app/WindowBus.h"
#include "app/WindowFrames.h"
#include "app/WindowHelpers.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "entry/LaunchRole.h"
#include "entry/WindowRuntime.h"
#include "ui/pages/SessionTabPage.h"

#include <QJsonDocument>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

bool showsDisplays(WindowType kind)
{
    const SessionWindowKind *session = sessionWindowKind(kind);
    return session && session->showsDisplays;
}

QJsonObject argumentsOf(const QJsonValue &argument)
{
    return QJsonDocument::fromJson(argument.toString().toUtf8()).object();
}

} // namespace

SubWindowRole::SubWindowRole(WindowRuntime &runtime, int windowId, WindowType kind, QJsonObject arguments)
    : QObject(&runtime)
    , m_runtime(runtime)
    , m_windowId(windowId)
    , m_kind(kind)
    , m_arguments(std::move(arguments))
{
}

QFuture<void> SubWindowRole::run()
{
    WindowContext &context = m_runtime.context();
    context.setSubWindowRole(m_windowId, m_kind);
    context.channel().attach(m_windowId);
    m_runtime.windowManager().setTitleBarStyle(WindowManager::TitleBarStyle::Hidden);
    const SessionWindowKind *session = sessionWindowKind(m_kind);
    if (!session) {
        qCWarning(lcWindows) << "window" << m_windowId << "names no session kind; it gets no view";
        return async::done();
    }
    context.setDesktopType(session->desktopType);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(m_runtime.initEnv(appTypeOf(m_kind)), this, [this, promise, &context](QFuture<void> opened) {
        if (auto error = async::errorOf(opened)) {
            qCCritical(lcWindows).noquote() << "window" << m_windowId << "cannot open the core:" << coreErrorText(error);
            promise->finish();
            return;
        }
        m_runtime.windowManager().setPreventClose(true);
        connect(&m_runtime.window(), &AppWindow::closeRequested, this, &SubWindowRole::onCloseRequested);
        if (showsDisplays(m_kind)) {
            // The remote views read the keyboard input source the core uses.
            QuorvaneImpl &core = context.platformFFI().ffiBind();
            core.mainInitInputSource();
            context.stateGlobal().getInputSource(true);
        }
        m_runtime.runApp(
            [this, &context](AppWindow &) {
                m_page = new SessionTabPage(context, m_kind, m_arguments);
                return m_page.data();
            },
            theme::preference(context.platformFFI()));
        installCalls();
        const bool compatible = useCompatibleUiMode(context.platformFFI());
        if (compatible)
            m_runtime.windowManager().setTitleBarStyle(WindowManager::TitleBarStyle::Normal);
        m_runtime.window().setOwnTitleBar(!compatible);

        QFuture<void> placed = async::done();
        if (!showsDisplays(m_kind)) {
            placed = windowframes::restoreWindowPosition(context, m_kind, m_windowId);
        } else if (!parseParamScreenRect(m_arguments)) {
            const QJsonValue display = m_arguments.value("display"_L1);
            placed = windowframes::restoreWindowPosition(
                context, m_kind, m_windowId, m_arguments.value("id"_L1).toString(),
                display.isDouble() ? std::optional<int>(display.toInt()) : std::nullopt);
        }
        async::onFinished(placed, this, [this, promise](QFuture<void>) {
            m_runtime.windowManager().show();
            promise->finish();
        });
    });
    return promise->future();
}

void SubWindowRole::installCalls()
{
    WindowContext &context = m_runtime.context();
    WindowChannel &channel = context.channel();
    if (const QLatin1StringView method(sessionWindowKind(m_kind)->openSessionMethod); !method.isEmpty())
        channel.setHandler(method, [this](const QJsonValue &argument) { return openSession(argument); });
    if (m_kind != WindowType::FileTransfer)
        channel.setHandler(u"active_session"_s, [this](const QJsonValue &argument) { return activeSession(argument); });
    channel.setHandler(u"rebuild"_s, [&context](const QJsonValue &) {
        reloadCurrentWindow(context);
        return answer();
    });
    if (!showsDisplays(m_kind))
        return;
    channel.setHandler(u"active_display_session"_s, [this, &context](const QJsonValue &argument) {
        const QJsonObject request = argumentsOf(argument);
        const bool found = m_page && m_page->selectPeer(request.value("id"_L1).toString());
        if (found)
            windowOnTop(context, m_windowId);
        return answer(found);
    });
    channel.setHandler(u"get_remote_list"_s, [this](const QJsonValue &) {
        return answer(m_page ? m_page->peerIds().join(u","_s) : QString());
    });
    channel.setHandler(u"set_fullscreen"_s, [&context](const QJsonValue &argument) {
        context.stateGlobal().setFullscreen(argument.toString() == "true"_L1);
        return answer();
    });
    // The views do not report their coordinates or cached session data yet.
    channel.setHandler(u"remote_window_coords"_s, [](const QJsonValue &) { return answer(); });
    channel.setHandler(u"get_cached_session_data"_s, [](const QJsonValue &) { return answer(); });
}

QFuture<QJsonValue> SubWindowRole::openSession(const QJsonValue &argument)
{
    WindowContext &context = m_runtime.context();
    const QJsonObject arguments = argumentsOf(argument);
    const int tabsBefore = m_page ? m_page->tabCount() : 0;
    if (m_page)
        m_page->addSession(arguments);
    if (!showsDisplays(m_kind)) {
        windowOnTop(context, m_windowId);
        return answer();
    }
    // The frame is placed on the next turn, and the window comes to the front a little later.
    const QString peerId = arguments.value("id"_L1).toString();
    const QJsonValue display = arguments.value("display"_L1);
    QPointer<SubWindowRole> self(this);
    QTimer::singleShot(0, this, [this, &context, tabsBefore, peerId, display, arguments] {
        if (context.stateGlobal().fullscreen())
            context.stateGlobal().setFullscreen(false);
        setNewConnectWindowFrame(context, m_windowId, peerId, tabsBefore, m_kind,
                                 display.isDouble() ? std::optional<int>(display.toInt()) : std::nullopt,
                                 parseParamScreenRect(arguments));
        QTimer::singleShot(100, this, [this, &context] { windowOnTop(context, m_windowId); });
    });
    return answer();
}

QFuture<QJsonValue> SubWindowRole::activeSession(const QJsonValue &argument)
{
    const QString peerId = argument.toString();
    bool found = false;
    if (m_page && m_kind == WindowType::Terminal) {
        // A terminal window holds the peer when its selected tab belongs to it.
        found = !peerId.isEmpty() && m_page->selectedPeerId() == peerId;
    } else if (m_page) {
        found = m_page->selectPeer(peerId);
    }
    if (found)
        windowOnTop(m_runtime.context(), m_windowId);
    return answer(found);
}

void SubWindowRole::onCloseRequested()
{
    // The page may one day refuse; for now closing clears the tabs and hides the window.
    if (m_page)
        m_page->clearTabs();
    m_runtime.windowManager().hide();
    m_runtime.context().channel().call(0, u"hide"_s, QJsonObject{{u"id"_s, m_windowId}});
}
