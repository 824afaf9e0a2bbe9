/// Relative (pointer-lock) mouse mode of one session: while it is on, the system cursor is
/// confined to the remote image and put back at a lock centre near its edges, and the peer is
/// sent movement deltas, summed with their fractions and flushed at most every 16 ms, instead
/// of absolute positions. Owned by the session's InputModel, which keeps the on/off flag and
/// hands in what the mode reads of the session. GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include "models/input/KeyEvent.h"
#include "models/input/MouseMessage.h"
#include "models/input/PointerLockWindow.h"
#include "models/input/RelativeMouseAccumulator.h"

class FFI;
class ModelContext;
class Timer;

class RelativeMouseModel : public QObject
{
    Q_OBJECT

public:
    /// What the mode reads and writes of its session.
    struct Links {
        /// The on/off flag the InputModel keeps, and its setter.
        std::function<bool()> enabled;
        std::function<void(bool)> setEnabled;
        std::function<bool()> keyboardPerm;
        std::function<bool()> isViewCamera;
        std::function<QString()> peerVersion;
        std::function<std::optional<QString>()> peerPlatform;
        std::function<HeldModifiers()> modifiers;
        std::function<bool()> isPointerInsideImage;
        std::function<void(bool)> setPointerInsideImage;
    };

    /// Moves of the flush timer go out at most this often.
    static constexpr std::chrono::milliseconds kFlushInterval {16};
    /// Two toggles closer than this count as one.
    static constexpr std::chrono::milliseconds kToggleDebounce {150};
    static constexpr std::chrono::milliseconds kRecenterRetry {100};
    static constexpr int kRecenterAttempts = 3;

    RelativeMouseModel(FFI &session, Links links, QObject *parent = nullptr);
    ~RelativeMouseModel() override;

    /// Replaces where the window's frame and view are read (the running application's window
    /// by default).
    void setWindow(std::unique_ptr<PointerLockWindow> window);
    /// Run whenever the mode is turned off.
    std::function<void()> onDisabled;

    bool enabled() const { return m_links.enabled(); }
    /// The peer understands relative moves: not "Linux", and at version 1.4.5 or later.
    bool isSupported() const;
    /// Turns the mode on (it becomes on once the lock centre is known) or off; true when the
    /// request was accepted. Turning off is always accepted and cancels an enable in progress.
    bool setRelativeMouseMode(bool on);
    /// The opposite of the current state, unless the last accepted toggle is under 150 ms old.
    void toggleRelativeMouseMode();

    /// The exit chord Ctrl+Alt; true when the key was consumed (it then reaches no peer).
    bool handleKeyEvent(const KeyEvent &event, bool alt, bool command, bool ctrl);
    /// A pointer position in the image (logical pixels); true when the mode consumed it.
    bool handleRelativeMouseMove(QPointF local);
    void sendRelativeMouseMove(double dx, double dy);
    /// A press ("mousedown") or release ("mouseup") of one button bit; the send's result.
    QFuture<bool> sendRelativeMouseButton(int buttons, const QString &type);
    /// Where the image area starts in the view: a pointer event's position less its local one.
    void updatePointerRegionTopLeftGlobal(QPointF position, QPointF localPosition);
    void updateImageWidgetSize(QSizeF size);
    /// Recomputes the lock centre and the cursor clip from the window's frame.
    QFuture<void> updatePointerLockCenter();
    void onEnterOrLeaveImage(bool entered);
    void onWindowBlur();
    void onWindowFocus();
    void dispose();

    // Read by tests and the benchmark.
    std::optional<QPointF> lockCenterScreen() const { return m_lockCenterScreen; }
    bool cursorClipActive() const { return m_cursorClipActive; }
    int pendingDx() const { return m_pendingDx; }
    int pendingDy() const { return m_pendingDy; }
    const RelativeMouseAccumulator &accumulator() const { return m_accumulator; }
    /// The threshold from the image's edges under which the cursor is put back.
    static double recenterThreshold(QSizeF imageArea);

private:
    QFuture<void> updatePointerLockCenterOnce();
    void completeEnable();
    void failEnable(const QString &error);
    void disableWithCleanup();
    void resetState();
    QFuture<bool> sendMessage(
        const MouseMessage &message, bool disableOnError = true, bool disableMarker = false);
    void sendDisableMarker();
    void flush();
    void recenterIfNearEdge();
    void recenterMouse();
    void recenterAttempt(int attempt);
    void ensurePointerLockEngaged();
    void applyCursorClip(const QRect &frame);
    void releaseCursorClip();
    void giveUp();
    struct Borders {
        double side = 0;
        double title = 0;
    };
    static Borders bordersOf(
        const QRect &frame, const std::optional<PointerLockWindow::View> &view);

    FFI &m_session; ///< owns the input model that owns this
    ModelContext &m_context;
    Links m_links;
    std::unique_ptr<PointerLockWindow> m_window;
    RelativeMouseAccumulator m_accumulator;
    std::optional<QPointF> m_lockCenterLocal;
    std::optional<QPointF> m_lockCenterScreen;
    std::optional<QPointF> m_regionTopLeftGlobal;
    std::optional<QPointF> m_lastPosition;
    bool m_cursorClipActive = false;
    bool m_recentering = false;
    bool m_engaging = false;
    int m_enableRequestId = 0;
    int m_pendingDx = 0;
    int m_pendingDy = 0;
    Timer *m_flushTimer = nullptr;
    std::optional<QSizeF> m_imageAreaSize;
    std::optional<std::chrono::milliseconds> m_lastToggleTime;
    bool m_skipNextMove = false;
    bool m_disposed = false;
};
