/*
 * Decides where a session opens and keeps the window sets that this decision rests on. A request
 * first asks existing windows whether they hold the session, then falls through to a tab, a hidden
 * window or a new one. Windows move between the active and inactive sets as they are registered
 * and unregistered, and each such change runs the listeners, one of which can close everything and
 * end the program. Most steps are asynchronous, so the sets may change between a question and the
 * placement that follows it.
 */
#include "MultiWindowManager.h"

#include <algorithm>
#include <stdexcept>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "app/WindowFrames.h"
#include "app/WindowHelpers.h"
#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/AppOptions.h"
#include "platform/WindowManager.h"

using namespace Qt::StringLiterals;

namespace {

const QString kActiveSession = u"active_session"_s;

/// The call that opens a session in a window of the kind.
QString openSessionMethod(WindowType kind)
{
    // The kind must have an entry in the session window table, as the result is dereferenced
    // unchecked; newSession tests this before calling.
    return QLatin1StringView(sessionWindowKind(kind)->openSessionMethod);
}

constexpr int kNewWindowWidth = 1280;
constexpr int kNewWindowHeight = 720;
// Added once per id to both width and height: window 1 opens at 1300 by 740, window 3 at 1340 by
// 780.
constexpr int kNewWindowStep = 20;

} // namespace

QString activeSetText(const QSet<int> &windows)
{
    // A set has no fixed order, so sorting makes equal sets log alike; an empty set gives "{}".
    QList<int> sorted(windows.begin(), windows.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (int id : sorted)
        parts.append(QString::number(id));
    return u"{"_s + parts.join(u", "_s) + u"}"_s;
}

QuorvaneMultiWindowManager::QuorvaneMultiWindowManager(WindowContext &context)
    : QObject(&context)
    , m_context(context)
    , m_host(context.services().windows())
{
}

QList<int> QuorvaneMultiWindowManager::windowsOf(WindowType kind) const
{
    if (kind == WindowType::Main)
        return {0};
    return m_windowsByKind.value(kind);
}

QFuture<QJsonValue> QuorvaneMultiWindowManager::call(
    WindowType kind, const QString &method, const QJsonValue &argument)
{
    const QList<int> windows = windowsOf(kind);
    if (windows.isEmpty())
        return async::ready(QJsonValue());
    // The search runs in creation order: with windows 1, 3, 4 and active 3 and 4, window 3 gets
    // the call. If none is active, window 1 does.
    const auto active = std::find_if(
        windows.cbegin(), windows.cend(), [this](int id) { return m_active.contains(id); });
    const int target = active != windows.cend() ? *active : windows.first();
    return m_context.channel().call(target, method, argument);
}

QFuture<void> QuorvaneMultiWindowManager::registerActiveWindow(int windowId)
{
    // Both sets are updated before the listeners run, because they read the new state. An id is in
    // at most one of the two sets.
    m_active.insert(windowId);
    m_inactive.remove(windowId);
    return notifyActiveWindowListeners();
}

QFuture<void> QuorvaneMultiWindowManager::unregisterActiveWindow(int windowId)
{
    m_active.remove(windowId);
    // The main window, id 0, is not recorded as hidden, so the inactive set holds sub-windows
    // alone.
    if (windowId != 0)
        m_inactive.insert(windowId);
    return notifyActiveWindowListeners();
}

void QuorvaneMultiWindowManager::registerActiveWindowListener(Listener listener)
{
    m_listeners.append(std::move(listener));
}

QFuture<void> QuorvaneMultiWindowManager::notifyActiveWindowListeners()
{
    // The listeners are copied into the steps first, so one registered during the run takes part
    // from the next change on.
    QList<async::Step> steps;
    for (const Listener &listener : std::as_const(m_listeners))
        steps.append(listener);
    return async::inSequence(this, steps);
}

QFuture<void> QuorvaneMultiWindowManager::newSession(
    WindowType kind, const QString &peerId, const SessionRequest &request)
{
    if (kind == WindowType::Terminal)
        return newTerminal(peerId, request);
    if (!sessionWindowKind(kind)) {
        qCWarning(lcWindows) << "no session window of kind" << toString(kind);
        return async::done();
    }
    const QString method = openSessionMethod(kind);
    const QString arguments = windowargs::newSession(kind, peerId, request);
    // The option matters to remote desktop alone; other session kinds use tabs regardless.
    const bool tabMode = kind != WindowType::RemoteDesktop
        || m_context.options().mainGetLocalBoolOptionSync(u"enable-open-new-connections-in-tabs"_s);
    const QList<int> windows = windowsOf(kind);
    // In tab mode with no window or just one, the target is already settled, so there is nothing
    // to ask. Without tab mode even a single window is asked, or the same peer could get a second
    // one.
    if (windows.size() < 2 && tabMode)
        return placeSession(tabMode, kind, method, peerId, arguments, std::nullopt);
    return unlessHeld(askUntilTrue(windows, kActiveSession, peerId),
        [this, tabMode, kind, method, peerId, arguments] {
            return placeSession(tabMode, kind, method, peerId, arguments, std::nullopt);
        });
}

QFuture<void> QuorvaneMultiWindowManager::unlessHeld(
    QFuture<bool> held, std::function<QFuture<void>()> next)
{
    return async::then(held, this, [next](bool isHeld) { return isHeld ? async::done() : next(); });
}

QFuture<bool> QuorvaneMultiWindowManager::askUntilTrue(
    const QList<int> &windowIds, const QString &method, const QJsonValue &argument)
{
    QList<async::Question> questions;
    for (int id : windowIds) {
        // Each question is a deferred call, so a later window need not be disturbed once an
        // earlier one has said yes. An answer that is not a JSON boolean counts as false.
        questions.append([this, id, method, argument] {
            return async::then(m_context.channel().call(id, method, argument), this,
                [](const QJsonValue &answer) { return answer.toBool(); });
        });
    }
    return async::firstTrue(this, questions);
}

QFuture<void> QuorvaneMultiWindowManager::placeSession(bool tabMode, WindowType kind,
    const QString &method, const QString &peerId, const QString &arguments,
    const std::optional<QRectF> &screenRect)
{
    // Read afresh here, since windows may have been opened or closed while the questions were
    // being answered.
    const QList<int> windows = windowsOf(kind);
    if (tabMode && !windows.isEmpty())
        return async::discardValue(call(kind, method, arguments), this);
    if (!tabMode && !m_inactive.isEmpty()) {
        // The inactive set mixes kinds, so the search goes through this kind's windows: with
        // windows 1 and 2 and inactive 2 and 5, window 2 is reused.
        const auto hidden = std::find_if(
            windows.cbegin(), windows.cend(), [this](int id) { return m_inactive.contains(id); });
        if (hidden != windows.cend()) {
            const int id = *hidden;
            QList<async::Step> steps;
            // A requested screen rectangle takes precedence over the saved position, so restoring
            // is skipped when one is given.
            if (!screenRect) {
                steps.append([this, kind, id, peerId] {
                    return windowframes::restoreWindowPosition(m_context, kind, id, peerId);
                });
            }
            // The conversion drops the answer but still lets the sequence wait for the call before
            // the window is shown and marked active.
            steps.append([this, id, method, arguments] {
                return QFuture<void>(m_context.channel().call(id, method, arguments));
            });
            steps.append([this, id, method] {
                // A remote-desktop window brings itself to the front.
                if (method != openSessionMethod(WindowType::RemoteDesktop)) {
                    if (WindowManager *frame = m_host.window(id))
                        frame->show();
                }
                registerActiveWindow(id);
                return async::done();
            });
            return async::inSequence(this, steps);
        }
    }
    return async::discardValue(
        newSessionWindow(kind, peerId, arguments, screenRect.has_value()), this);
}

QFuture<int> QuorvaneMultiWindowManager::newSessionWindow(
    WindowType kind, const QString &peerId, const QString &arguments, bool withScreenRect)
{
    return async::then(
        m_host.createWindow(arguments), this, [this, kind, peerId, withScreenRect](int id) {
            // A window without frame control is still registered below; just its appearance is
            // left alone.
            if (WindowManager *frame = m_host.window(id)) {
                frame->setBackgroundColor(Qt::black);
                if (!withScreenRect) {
                    // The size is set before centering because the centered position depends on
                    // it; the origin given here is temporary. With a screen rectangle both are
                    // skipped.
                    frame->setFrame(QRect(0, 0, kNewWindowWidth + kNewWindowStep * id,
                        kNewWindowHeight + kNewWindowStep * id));
                    frame->center();
                }
                frame->setTitle(windowNameWithId(m_context, peerId, kind));
            }
            registerActiveWindow(id);
            m_windowsByKind[kind].append(id);
            return id;
        });
}

QFuture<void> QuorvaneMultiWindowManager::newTerminal(
    const QString &peerId, const SessionRequest &request)
{
    // Windows 2, 5, 7 are asked as 7, 5, 2.
    QList<int> newestFirst = windowsOf(WindowType::Terminal);
    std::reverse(newestFirst.begin(), newestFirst.end());
    const QString arguments = windowargs::newTerminal(peerId, request);
    return unlessHeld(askUntilTrue(newestFirst, kActiveSession, peerId), [this, peerId, arguments] {
        return async::discardValue(
            newSessionWindow(WindowType::Terminal, peerId, arguments, false), this);
    });
}

QFuture<void> QuorvaneMultiWindowManager::openMonitorSession(int windowId, const QString &peerId,
    int display, int displayCount, const std::optional<QRectF> &screenRect, int windowTypeIndex)
{
    // Any index other than the camera's is treated as remote desktop.
    const WindowType kind = windowTypeFromIndex(windowTypeIndex) == WindowType::ViewCamera
        ? WindowType::ViewCamera
        : WindowType::RemoteDesktop;
    const QString method = openSessionMethod(kind);
    QList<int> displays;
    // With three displays, -1 becomes the list 0, 1, 2, while display 2 becomes a list holding
    // just 2. The arguments carry both the original number and the list.
    if (display == -1) {
        for (int i = 0; i < displayCount; ++i)
            displays.append(i);
    } else {
        displays.append(display);
    }
    const QString arguments
        = windowargs::monitor(windowTypeIndex, peerId, windowId, display, displays, screenRect);
    const QList<int> windows = windowsOf(kind);
    // The question travels as compact JSON text, not as an object, and keeps -1 for all displays.
    const QString question = QString::fromUtf8(QJsonDocument(
        QJsonObject {{u"id"_s, peerId},
            {u"display"_s, display}}).toJson(QJsonDocument::Compact));
    // With fewer than two windows nobody is asked, and placement goes ahead as if the answer were
    // no.
    QFuture<bool> held = windows.size() >= 2
        ? askUntilTrue(windows, u"active_display_session"_s, question)
        : async::ready(false);
    return unlessHeld(held, [this, kind, method, peerId, arguments, screenRect] {
        // Tab mode is off, so the display goes to a hidden window or a new one, not to a tab of an
        // active window.
        return placeSession(false, kind, method, peerId, arguments, screenRect);
    });
}

QFuture<void> QuorvaneMultiWindowManager::moveTabToNewWindow(
    int windowId, const QString &peerId, const QString &sessionId, WindowType kind)
{
    if (kind != WindowType::RemoteDesktop && kind != WindowType::ViewCamera)
        return async::done();
    const QString method = openSessionMethod(kind);
    const QString arguments = windowargs::movedTab(kind, peerId, windowId, sessionId);
    // Existing windows are not asked first, since the session being moved is already open in one
    // of them.
    return placeSession(false, kind, method, peerId, arguments, std::nullopt);
}

QFuture<QStringList> QuorvaneMultiWindowManager::getOtherRemoteWindowCoords(int requestingWindowId)
{
    QList<int> others;
    for (int id : windowsOf(WindowType::RemoteDesktop)) {
        // With windows 1, 2, 4, of which 1 and 4 are active, a request from window 1 leaves just
        // window 4.
        if (id != requestingWindowId && m_active.contains(id))
            others.append(id);
    }
    // Shared with the steps, which fill it after this method has returned. Answers that are not
    // text are skipped.
    auto collected = std::make_shared<QStringList>();
    QList<async::Step> steps;
    for (int id : std::as_const(others)) {
        steps.append([this, id, collected] {
            return m_context.channel()
                .call(id, u"remote_window_coords"_s, QString())
                .then(QtFuture::Launch::Sync, [collected](const QJsonValue &coords) {
                    if (coords.isString())
                        collected->append(coords.toString());
                });
        });
    }
    return async::inSequence(this, steps).then(QtFuture::Launch::Sync, [collected] {
        return *collected;
    });
}

QFuture<QStringList> QuorvaneMultiWindowManager::getOtherRemoteWindowCoordsFromMain()
{
    // A window without an id sends -1, which matches no window, so none is left out of the answer.
    const QString ownId = QString::number(m_context.windowId().value_or(-1));
    return m_context.channel()
        .call(0, u"remote_window_coords"_s, ownId)
        .then(QtFuture::Launch::Sync, [](const QJsonValue &answer) {
            // The records stay texts: their readers check how each number is written.
            const QJsonDocument document = QJsonDocument::fromJson(answer.toString().toUtf8());
            // Thrown inside the continuation, this becomes a failure of the returned future. An
            // answer that is not text reads as empty and ends here too; one bad item further down
            // rejects the whole list.
            if (!document.isArray())
                throw std::runtime_error("the main window's answer is no list");
            QStringList texts;
            for (const QJsonValue &item : document.array()) {
                if (!item.isString())
                    throw std::runtime_error("a window's record is no text");
                texts.append(item.toString());
            }
            return texts;
        });
}

QFuture<void> QuorvaneMultiWindowManager::closeAllSubWindows()
{
    QList<QFuture<void>> closing;
    // Main and Unknown may be listed harmlessly: a kind that is Main or has no windows finishes at
    // once. The kinds are started without waiting for one another, while windows within a kind
    // close in turn.
    for (WindowType kind : {WindowType::Main, WindowType::RemoteDesktop, WindowType::FileTransfer,
             WindowType::ViewCamera, WindowType::PortForward, WindowType::Terminal,
             WindowType::Unknown})
        closing.append(closeWindows(kind));
    return async::whenAll(this, closing);
}

QFuture<void> QuorvaneMultiWindowManager::closeWindows(WindowType kind)
{
    const QList<int> windows = windowsOf(kind);
    if (kind == WindowType::Main || windows.isEmpty())
        return async::done();
    QList<async::Step> steps;
    for (int id : windows) {
        // Of the terminal windows only the newest keeps its frame.
        if (kind != WindowType::Terminal || id == windows.last()) {
            steps.append([this, kind, id] {
                qCDebug(lcWindows).noquote()
                    << u"closing multi window, type: %1 id: %2"_s.arg(toString(kind)).arg(id);
                auto saved = windowframes::saveWindowPosition(m_context, kind, id, true);
                // A failed save is logged and handled here, so the step that closes the window
                // still runs.
                return saved.onFailed([id](const std::exception &error) {
                    qCDebug(lcWindows)
                        << "Failed to save window position of" << id << "," << error.what();
                });
            });
        }
        // The close block is lifted before closing. The id leaves the active set directly, without
        // notifying listeners, so closing windows does not set off another round of the shutdown
        // check.
        steps.append([this, id] {
            if (WindowManager *frame = m_host.window(id))
                frame->setPreventClose(false);
            m_host.closeWindow(id);
            m_active.remove(id);
            return async::done();
        });
    }
    // The kind's list is dropped after its last window has closed; until then those ids are still
    // reported.
    return async::inSequence(this, steps).then(QtFuture::Launch::Sync, [this, kind] {
        clearWindowType(kind);
    });
}

void QuorvaneMultiWindowManager::clearWindowType(WindowType kind)
{
    m_windowsByKind.remove(kind);
}

QFuture<void> QuorvaneMultiWindowManager::onActiveWindowChanged()
{
    qCInfo(lcWindows).noquote() << "[MultiWindowHandler] active window changed:"
                                << activeSetText(m_active);
    // Window 0 counts as well, so the program goes on while the main window is registered as
    // active, even with no sessions.
    if (!m_active.isEmpty())
        return async::done();
    auto endProgram = [this] {
        qCInfo(lcWindows) << "Start closing Quorvane...";
        if (WindowManager *main = m_context.nativeWindow()) {
            // The main window's close block has to go before the close request, or the request
            // could be held back.
            main->setPreventClose(false);
            main->close();
        }
        Q_EMIT m_context.programEndRequested();
    };
    // Sub-windows close first, while the main window still exists. A failure there is tolerated,
    // so the program still ends.
    return async::then(
        async::tolerant(closeAllSubWindows(), this, "closing the sub-windows failed:"), this,
        endProgram);
}
