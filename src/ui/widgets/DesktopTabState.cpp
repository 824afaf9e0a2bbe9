/*
 * Turns the window manager's signals and the widget's move and resize events into updates of the
 * shared window state and frame saves, and runs closing as a chain of futures. A click on the
 * close button goes from requestClose through closeWindow to the widget's close event, while a
 * close request from the window manager enters directly at onCloseRequested. That procedure saves
 * the frame first and then takes the main or the session branch, both of which hide the window at
 * the end. The bar's settings and the attached widget can be replaced at run time, so the methods
 * check them at each use.
 */
#include "DesktopTabState.h"

#include <QEvent>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/MultiWindowManager.h"
#include "app/WindowContext.h"
#include "app/WindowFrames.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"
#include "models/window/TitleBarFacts.h"
#include "platform/WindowManager.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// After this the window is asked whether it is maximized, in case it started so.
constexpr auto kMaximizedCheckDelay = 500ms;

} // namespace

// Looks in the window's registry first, so bars built later for the same context get the same
// object, with its tap time and closing flag intact. The context is also the QObject parent and
// deletes it.
DesktopTabState &DesktopTabState::of(WindowContext &context)
{
    if (auto *state = context.registry().find<DesktopTabState>())
        return *state;
    auto *state = new DesktopTabState(context);
    context.registry().put(state);
    return *state;
}

DesktopTabState::DesktopTabState(WindowContext &context)
    : QObject(&context)
    , m_context(context)
{
    // A context without a native window is allowed: no signals are connected, and the methods
    // below test the pointer again before using it.
    if (WindowManager *window = context.nativeWindow()) {
        connect(window, &WindowManager::focusChanged, this, &DesktopTabState::onFocusChanged);
        connect(
            window, &WindowManager::minimizedChanged, this, &DesktopTabState::onMinimizedChanged);
        connect(
            window, &WindowManager::maximizedChanged, this, &DesktopTabState::onMaximizedChanged);
        connect(window, &WindowManager::closeRequested, this, &DesktopTabState::onCloseRequested);
    }
    context.clock().singleShot(kMaximizedCheckDelay, this, [this] { checkMaximized(); });
}

void DesktopTabState::setBar(DesktopTabController *tabs, bool showMaximize,
    std::function<QFuture<bool>()> onWindowCloseButton)
{
    // Replaces all settings of the previous bar at once. An empty callback means the window closes
    // without a question.
    m_tabs = tabs;
    m_showMaximize = showMaximize;
    m_onWindowCloseButton = std::move(onWindowCloseButton);
}

void DesktopTabState::attachWindow(QWidget *window)
{
    // Attaching the same widget again is a no-op. For a different one the filter moves over, so
    // the old window's moves no longer save a frame.
    if (!window || window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    window->installEventFilter(this);
}

bool DesktopTabState::isMainWindow() const
{
    return m_tabs
        && (m_tabs->tabType() == DesktopTabType::main || m_tabs->tabType() == DesktopTabType::cm);
}

bool DesktopTabState::canMaximize() const
{
    if (!m_showMaximize)
        return false;
    // Without a tab controller the window counts as being on its home tab, which is index 0. An
    // incoming-only build therefore offers maximizing only once another tab is selected.
    const bool onHomeTab = !m_tabs || m_tabs->selected() == 0;
    return !(onHomeTab && titlebar::isIncomingOnly(m_context.platformFFI()));
}

void DesktopTabState::minimize()
{
    if (WindowManager *window = m_context.nativeWindow())
        window->minimize();
}

bool DesktopTabState::toggleMaximize()
{
    // The result is false both when the window was restored and when no widget is attached.
    if (!m_window)
        return false;
    const bool maximize = !m_window->isMaximized();
    if (maximize)
        m_window->showMaximized();
    else
        m_window->showNormal();
    // Records the new value immediately, without waiting for the window manager's
    // maximizedChanged.
    m_context.stateGlobal().setMaximized(maximize);
    return maximize;
}

bool DesktopTabState::startDragging()
{
    // A widget has no window handle until its native window exists; that case also returns false,
    // and the caller has to move the window itself.
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

bool DesktopTabState::tap()
{
    if (!canMaximize())
        return false;
    const qint64 now = m_context.clock().msecsSinceEpoch();
    // Each tap replaces the stored time, including one that toggled. With a double-click time of
    // 500, taps at 1000 and 1300 toggle at the second, and a tap at 1600 toggles again. The field
    // starts at half the lowest qint64, so the first subtraction cannot overflow and the first tap
    // never counts as a second one.
    const qint64 last = std::exchange(m_lastTapMs, now);
    if (now - last >= titlebar::doubleClickTime(m_context.platformFFI()))
        return false;
    toggleMaximize();
    return true;
}

void DesktopTabState::requestClose()
{
    // The question may be answered much later, so the rest runs as a continuation bound to this
    // object.
    if (!m_onWindowCloseButton) {
        closeWindow();
        return;
    }
    async::onFinished(m_onWindowCloseButton(), this, [this](QFuture<bool> answer) {
        // No answer counts as consent; only an explicit false keeps the window.
        if (!async::errorOf(answer) && answer.resultCount() > 0 && !answer.result())
            return;
        closeWindow();
    });
}

void DesktopTabState::closeWindow()
{
    // The close is queued so that the handler that asked for it, such as a button's click, returns
    // first. Without an attached widget no close event can arrive, so the procedure is called
    // directly.
    QTimer::singleShot(0, this, [this] {
        // Every window refuses to close by itself: the request arrives as its close event.
        if (m_window)
            m_window->close();
        else
            onCloseRequested();
    });
}

QFuture<void> DesktopTabState::saveFrame(bool flush)
{
    // Stays an already finished future when neither case applies, for example for the installer or
    // for a window without a type or id. Callers can chain on it either way.
    QFuture<void> saved = async::done();
    const bool mainKind = m_tabs && m_tabs->tabType() == DesktopTabType::main;
    // The installer shares the main window's tab kind but has no frame of its own.
    if (mainKind && m_context.desktopType() == DesktopType::main) {
        saved = windowframes::saveWindowPosition(m_context, WindowType::Main, std::nullopt, flush);
    } else if (!mainKind && m_context.windowType() && m_context.windowId()) {
        saved = windowframes::saveWindowPosition(
            m_context, *m_context.windowType(), *m_context.windowId(), flush);
    }
    // Saving is best effort: a failed save is reported with this text and must not stop the close
    // that waits for it.
    return async::tolerant(saved, this, "Error saving window position:");
}

QFuture<void> DesktopTabState::onCloseRequested()
{
    // A second request while the first still waits (on the user, say) asks nothing again.
    if (m_closing)
        return async::done();
    // Set before the save begins, since the whole chain is asynchronous and further requests can
    // arrive while it runs. Those get a finished future that does not wait for the first close.
    m_closing = true;
    // The frame is saved while the window is still shown, and the branch is chosen only after
    // that, from the tabs the window has by then.
    QFuture<void> closed = async::then(saveFrame(true), this,
        [this] { return isMainWindow() ? closeMainWindow() : closeSubWindow(); });
    // Clears the flag also when the window was kept open, so that a later request runs the
    // procedure again.
    async::onFinished(closed, this, [this](QFuture<void>) { m_closing = false; });
    return closed;
}

QFuture<void> DesktopTabState::closeMainWindow()
{
    QuorvaneMultiWindowManager &windows = m_context.multiWindowManager();
    // Id 0 is the main window's entry among the active windows. It is taken off that list before
    // the window hides, and an entry that is already gone skips the step.
    QFuture<void> unregistered
        = windows.activeWindows().contains(0) ? windows.unregisterActiveWindow(0) : async::done();
    return async::then(async::whenFinished(unregistered, this), this, [this] {
        if (WindowManager *window = m_context.nativeWindow())
            window->hide();
    });
}

QFuture<void> DesktopTabState::closeSubWindow()
{
    // A window without tabs has nothing to ask about and counts as agreed.
    QFuture<bool> answer = async::ready(true);
    if (m_tabs && m_tabs->length() > 0) {
        qCDebug(lcWindows) << "close not empty multiwindow from taskbar";
        if (WindowManager *window = m_context.nativeWindow()) {
            // The request may come from the taskbar while the window is minimized or covered, so
            // it is brought forward before its page asks anything.
            window->show();
            window->focus();
        }
        // A question that fails is recovered as true, so an error in the page cannot keep the
        // window open forever.
        if (m_onWindowCloseButton)
            answer = async::recover(m_onWindowCloseButton(), this, true, "close question:");
    }
    return async::then(answer, this, [this](bool agreed) {
        // A page that refuses keeps the window with all its tabs, and nobody is told.
        if (!agreed)
            return;
        // The tabs go before the window hides, and the main window is told last, when both are
        // done.
        if (m_tabs)
            m_tabs->clear();
        if (WindowManager *window = m_context.nativeWindow())
            window->hide();
        // The context's own id has priority; the id in the window state is used when the context
        // has none.
        const int id = m_context.windowId().value_or(m_context.stateGlobal().windowId());
        m_context.multiWindowManager().call(
            WindowType::Main, u"hide"_s, QJsonObject {{u"id"_s, id}});
    });
}

void DesktopTabState::onFocusChanged(bool focused)
{
    m_context.stateGlobal().setFocused(focused);
}

void DesktopTabState::onMinimizedChanged(bool minimized)
{
    if (!minimized)
        return;
    StateGlobal &state = m_context.stateGlobal();
    // The window state does not keep both flags: minimizing clears maximized, and a maximized
    // change clears minimized.
    state.setMinimized(true);
    state.setMaximized(false);
}

void DesktopTabState::onMaximizedChanged(bool maximized)
{
    StateGlobal &state = m_context.stateGlobal();
    state.setMinimized(false);
    state.setMaximized(maximized);
    // Saved without flush, as this is one of many frame changes; the close procedure uses flush.
    saveFrame(false);
}

void DesktopTabState::checkMaximized()
{
    WindowManager *window = m_context.nativeWindow();
    if (!window)
        return;
    const bool maximized = window->isMaximized();
    if (isMainWindow())
        qCDebug(lcWindows) << "isMaximized" << maximized;
    // Writes only a real difference, so a state that is already right is not set again.
    if (maximized != m_context.stateGlobal().maximized())
        m_context.stateGlobal().setMaximized(maximized);
}

bool DesktopTabState::eventFilter(QObject *watched, QEvent *event)
{
    // Moves and resizes of a window that is not visible are skipped, so geometry set before it is
    // shown does not overwrite the saved frame. The event itself is only observed and passed on.
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && m_window->isVisible()) {
        saveFrame(false);
    }
    return QObject::eventFilter(watched, event);
}
