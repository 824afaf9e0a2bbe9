/*
 * Restores saved window frames, hands saves to the window's WindowFrameSaver, lists screen
 * rectangles and moves a window to a given screen in full screen. A restore chooses the stored
 * text, parses it, shifts it for cascading, settles the size and then the position against the
 * screens, and applies the result by one of two routines, for the main window or a sub-window.
 * Saving and restoring meet in frameKey: both must build the same key, or a stored frame is not
 * found. Full screen and a sub-window's maximizing are applied kStateDelay after the frame is set,
 * through the context's clock.
 */
#include "WindowFrames.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "app/MultiWindowHost.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowBus.h"
#include "app/WindowContext.h"
#include "app/WindowFrameSaver.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/StateGlobal.h"
#include "platform/WindowManager.h"

using namespace Qt::StringLiterals;

namespace windowframes {

namespace {

// For these kinds a peer's own frame is tried before the shared one, and the restored frame is
// cascaded.
bool hasPeerFrames(WindowType kind)
{
    return kind == WindowType::RemoteDesktop || kind == WindowType::ViewCamera;
}

/// The frame control of this window or of one of the process's sub-windows.
WindowManager *controllerOf(WindowContext &context, std::optional<int> windowId)
{
    // No id or this window's own id means its native window; other ids are looked up in the
    // process's window host. The result can be null, which callers must check.
    if (!windowId || windowId == context.windowId())
        return context.nativeWindow();
    return context.services().windows().window(*windowId);
}

// An unset offset stays unset, so shifting never gives a position to a frame that had none.
void shift(LastWindowPosition &frame, double by)
{
    if (frame.offsetWidth)
        *frame.offsetWidth += by;
    if (frame.offsetHeight)
        *frame.offsetHeight += by;
}

QString number(const std::optional<double> &value)
{
    return value ? QString::number(*value) : u"null"_s;
}

QString flagText(const std::optional<bool> &value)
{
    return value ? (*value ? u"true"_s : u"false"_s) : u"null"_s;
}

QRect rounded(const QPointF &position, const QSizeF &size)
{
    return QRectF(position, size).toRect();
}

// Sets the normal frame first and the window state later, so that leaving full screen or maximized
// has a sensible frame to return to. Full screen wins when both flags are set.
void applyToSubWindow(WindowContext &context, WindowManager &window, int windowId,
    const LastWindowPosition &frame, const QSizeF &size, const std::optional<QPointF> &position)
{
    if (position) {
        window.setFrame(rounded(*position, size));
    } else {
        // With no usable position the size is set where the window stands, and then it is centred;
        // the other order would centre it by its old size.
        window.setFrame(QRect(window.frame().topLeft(), size.toSize()));
        window.center();
    }
    if (frame.isFullscreen.value_or(false)) {
        QPointer<WindowContext> guard(&context);
        // This window goes through its own StateGlobal, while another window is asked over the bus
        // to change its state itself.
        context.clock().singleShot(kStateDelay, &context, [guard, windowId] {
            if (windowId == guard->windowId())
                guard->stateGlobal().setFullscreen(true);
            else
                guard->channel().call(windowId, u"set_fullscreen"_s, u"true"_s);
        });
    } else if (frame.isMaximized.value_or(false)) {
        // The window may be closed during the delay; the pointer is then null and nothing is
        // maximized.
        QPointer<WindowManager> guard(&window);
        context.clock().singleShot(kStateDelay, &context, [guard] {
            if (guard)
                guard->maximize();
        });
    }
}

// Chooses by the saved state and the program's mode. A maximized frame sets the position but not
// the size, and maximizes when neither mode flag is set. Otherwise the size is restored too,
// except in incoming-only mode, where the window keeps its present size.
void applyToMainWindow(WindowContext &context, WindowManager &window,
    const LastWindowPosition &frame, const QSizeF &size, const std::optional<QPointF> &position)
{
    QuorvaneFlagOps &flags = context.platformFFI().flagOps();
    const bool incomingOnly = flags.isIncomingOnly();
    const bool outgoingOnly = flags.isOutgoingOnly();
    auto setPosition = [&] {
        if (position)
            window.setFrame(QRect(position->toPoint(), window.frame().size()));
        else
            window.center();
    };
    auto setSize = [&] { window.setFrame(QRect(window.frame().topLeft(), size.toSize())); };
    if (frame.isMaximized.value_or(false)) {
        setPosition();
        if (!incomingOnly && !outgoingOnly)
            window.maximize();
    } else if (!incomingOnly || outgoingOnly) {
        // The size comes first because setPosition keeps or centres the window's current size. It
        // is set again after the move, so the restored size is the last thing asked for.
        setSize();
        setPosition();
        setSize();
    } else {
        setPosition();
    }
    // A saved full screen is not applied to the main window.
}

// A missing or non-numeric edge reads as 0.
QRectF rectFrom(const QJsonObject &ltrb)
{
    return QRectF(QPointF(ltrb.value("l"_L1).toDouble(), ltrb.value("t"_L1).toDouble()),
        QPointF(ltrb.value("r"_L1).toDouble(), ltrb.value("b"_L1).toDouble()));
}

/// The core's displays: {"x", "y", "w", "h"} each; what parses before a broken entry is kept.
QList<QRectF> displayRects(const QString &text)
{
    QList<QRectF> rects;
    if (text.isEmpty())
        return rects;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isArray()) {
        qCWarning(lcWindows).noquote()
            << "Failed to parse displays:" << (error.error ? error.errorString() : u"not a list"_s);
        return rects;
    }
    for (const QJsonValue &item : document.array()) {
        const QJsonObject display = item.toObject();
        const auto keys = {"x"_L1, "y"_L1, "w"_L1, "h"_L1};
        if (!std::all_of(keys.begin(), keys.end(),
                [&display](QLatin1StringView key) { return display.value(key).isDouble(); })) {
            qCWarning(lcWindows) << "Failed to parse displays: an entry lacks x, y, w or h";
            break;
        }
        const double x = display.value("x"_L1).toDouble();
        const double y = display.value("y"_L1).toDouble();
        // Width and height become the lower right corner: x 1920 with w 1280 gives a right edge of
        // 3200.
        rects.append(QRectF(QPointF(x, y),
            QPointF(x + display.value("w"_L1).toDouble(), y + display.value("h"_L1).toDouble())));
    }
    return rects;
}

/// The main window's answer to "get_screen_list": the "frame" of each screen.
QList<QRectF> screenListRects(const QJsonValue &answer)
{
    QList<QRectF> rects;
    // The answer is JSON text inside a string value. An answer that is not a string reads as empty
    // text, fails to parse as a list and gives no rectangles.
    const QJsonDocument document = QJsonDocument::fromJson(answer.toString().toUtf8());
    if (!document.isArray()) {
        qCWarning(lcWindows) << "Failed to parse screenList: not a list";
        return rects;
    }
    for (const QJsonValue &item : document.array()) {
        const QJsonValue frame = item.toObject().value("frame"_L1);
        if (!frame.isObject()) {
            qCWarning(lcWindows) << "Failed to parse screenList: an entry has no frame";
            break;
        }
        rects.append(rectFrom(frame.toObject()));
    }
    return rects;
}

} // namespace

QString windowFramePrefix(WindowContext &context)
{
    // Each mode keeps its own set of keys, so a frame saved in one mode is not restored in
    // another. Incoming-only is tested first and wins if both flags are set.
    QuorvaneFlagOps &flags = context.platformFFI().flagOps();
    if (flags.isIncomingOnly())
        return u"wm_incoming_"_s;
    if (flags.isOutgoingOnly())
        return u"wm_outgoing_"_s;
    return u"wm_"_s;
}

QString frameKey(WindowContext &context, WindowType kind)
{
    return windowFramePrefix(context) + windowTypeName(kind);
}

QSizeF restoredSize(const LastWindowPosition &frame)
{
    // A side out of range is replaced by its default, not clamped to the nearest limit, and each
    // side is judged alone: a valid height is kept beside a default width.
    auto side = [](const std::optional<double> &value, double fallback) {
        return value && *value >= kMinSide && *value <= kMaxSide ? *value : fallback;
    };
    return {side(frame.width, kDefaultSize.width()), side(frame.height, kDefaultSize.height())};
}

// Returns the saved position if enough of the window would show there, or nothing, which makes the
// callers centre it. The size must already be settled, as it decides how far the window reaches.
std::optional<QPointF> restoredPosition(
    const LastWindowPosition &frame, const QSizeF &size, const QList<Screens::Screen> &screens)
{
    if (!frame.hasPosition())
        return std::nullopt;
    const QPointF position(*frame.offsetWidth, *frame.offsetHeight);
    const QRectF placed(position, size);
    if (screens.isEmpty()) {
        // With no screens known, the desktop is taken to run from 0 to kFallbackDesktopSide both
        // ways. The window may hang over the left edge while kMinVisible of its width remains, but
        // its top may not be above 0.
        const bool off = position.x() + kMinVisible > kFallbackDesktopSide
            || position.y() + kMinVisible > kFallbackDesktopSide
            || position.x() + size.width() - kMinVisible < 0 || position.y() < 0;
        return off ? std::nullopt : std::optional<QPointF>(position);
    }
    const bool visible
        = std::any_of(screens.cbegin(), screens.cend(), [&placed](const Screens::Screen &screen) {
              const QRectF area = screen.visibleFrame;
              // Overlap along x: an area from 0 to 1920 and a window from 1900 to 2700 give 1920 -
              // 1900 = 20. Rectangles that lie apart give a negative number. Both directions must
              // reach kMinVisible on the same screen; parts on two screens are not added up.
              const double across
                  = std::min(area.right(), placed.right()) - std::max(area.left(), placed.left());
              const double down
                  = std::min(area.bottom(), placed.bottom()) - std::max(area.top(), placed.top());
              return across >= kMinVisible && down >= kMinVisible;
          });
    return visible ? std::optional<QPointF>(position) : std::nullopt;
}

QFuture<void> restoreWindowPosition(WindowContext &context, WindowType kind,
    std::optional<int> windowId, std::optional<QString> peerId, std::optional<int> display)
{
    PlatformFFI &ffi = context.platformFFI();
    // Any non-empty value of this variable turns restoring off.
    if (!ffi.mainOps().mainGetEnv(u"DISABLE_QUORVANE_RESTORE_WINDOW_POSITION"_s).isEmpty())
        return async::done();
    const bool isMain = kind == WindowType::Main;
    if (!isMain && !windowId) {
        qCWarning(lcWindows)
            << "Error: windowId cannot be null when saving positions for sub window";
        return async::done();
    }
    const QString key = frameKey(context, kind);
    QString text;
    // Records whether the text is the peer's own frame. With no peer given or nothing stored for
    // it, the kind's shared frame is used, and that choice also decides the cascade below.
    bool peersOwn = false;
    if (hasPeerFrames(kind) && windowId && peerId) {
        text = ffi.mainOps().mainGetPeerUiOptionSync(*peerId, key);
        peersOwn = !text.isEmpty();
    }
    if (!peersOwn)
        text = ffi.generalOps().getLocalUiOption(key);
    WindowManager *window = controllerOf(context, isMain ? std::nullopt : windowId);
    auto frame = LastWindowPosition::loadFromString(text);
    if (!frame) {
        qCInfo(lcWindows) << "No window position saved, trying to center the window.";
        // With nothing saved the main window is centred, while a sub-window is left where it is.
        if (isMain && window)
            window->center();
        return async::done();
    }
    if (hasPeerFrames(kind)) {
        // Windows and displays of a kind cascade, so they do not cover each other.
        if (!peersOwn && windowId)
            shift(*frame, *windowId * kCascadeStep);
        if (display)
            shift(*frame, *display * kCascadeStep);
    }
    // Runs after the shifts, so the visibility test sees the final place; a cascade that runs off
    // the screens ends in a centred window.
    const QSizeF size = restoredSize(*frame);
    const auto position = restoredPosition(*frame, size, context.services().screens().screens());
    qCInfo(lcWindows).noquote()
        << u"restore lpos: %1/%2, offset:%3/%4, isMaximized: %5, isFullscreen: %6"_s.arg(
               QString::number(size.width()), QString::number(size.height()),
               position ? QString::number(position->x()) : u"null"_s,
               position ? QString::number(position->y()) : u"null"_s, flagText(frame->isMaximized),
               flagText(frame->isFullscreen));
    if (!window) {
        qCWarning(lcWindows) << "no window to restore the frame of:" << toString(kind)
                             << number(windowId ? std::optional<double>(*windowId) : std::nullopt);
        return async::done();
    }
    if (isMain)
        applyToMainWindow(context, *window, *frame, size, position);
    else
        applyToSubWindow(context, *window, *windowId, *frame, size, position);
    return async::done();
}

QFuture<void> saveWindowPosition(
    WindowContext &context, WindowType kind, std::optional<int> windowId, bool flush)
{
    // The saver belongs to the context, so calls for the same context share its pending frames and
    // timers.
    return WindowFrameSaver::of(context).save(kind, windowId, flush);
}

QFuture<QList<QRectF>> getScreenRectList(WindowContext &context)
{
    PlatformFFI &ffi = context.platformFFI();
    // Without Wayland the core's display list is used. On Wayland the main and cm windows read
    // this process's screens, and other windows ask the main window over the bus.
    if (!ffi.mainOps().mainCurrentIsWayland())
        return async::ready(displayRects(ffi.mainOps().mainGetDisplays()));
    const auto desktop = context.desktopType();
    if (desktop == DesktopType::main || desktop == DesktopType::cm) {
        QList<QRectF> rects;
        for (const Screens::Screen &screen : context.services().screens().screens())
            rects.append(screen.frame);
        return async::ready(rects);
    }
    auto asked
        = context.multiWindowManager().call(WindowType::Main, u"get_screen_list"_s, QString());
    // If the call or its handling fails, the caller gets an empty list, the same result as for an
    // answer that cannot be read.
    return async::recover(async::then(asked, &context,
                              [](const QJsonValue &answer) { return screenListRects(answer); }),
        &context, QList<QRectF>(), "Failed to parse screenList:");
}

QFuture<void> tryMoveToScreenAndSetFullscreen(
    WindowContext &context, const std::optional<QRectF> &screen)
{
    WindowManager *window = context.nativeWindow();
    if (!screen || !window)
        return async::done();
    // The target starts a little inside the screen's corner and has a fixed size, so the window
    // clearly lies on that screen before it goes full screen.
    const QRectF target(screen->topLeft() + kScreenInset, kScreenFrameSize);
    const QRect now = window->frame();
    StateGlobal &state = context.stateGlobal();
    // Full screen on that very screen already: the window starts inside it and covers the target.
    const bool fullscreen = state.fullscreen() || window->isFullScreen();
    // The last two tests rule out a neighbouring screen: for a screen starting at x 1920, a
    // full-screen window at x 0 reaches left of the target, but 0 >= 1920 fails, so it is moved.
    if (fullscreen && now.left() <= target.left() && now.top() <= target.top()
        && now.width() >= target.width() && now.height() >= target.height()
        && now.left() >= screen->left() && now.top() >= screen->top())
        return async::done();
    // Full screen is left before the frame is set, so the move applies to a normal window. It is
    // entered again after the delay, once the window has had time to reach the new screen.
    if (state.fullscreen())
        state.setFullscreen(false);
    window->setFrame(target.toRect());
    QPointer<WindowContext> guard(&context);
    context.clock().singleShot(
        kStateDelay, &context, [guard] { guard->stateGlobal().setFullscreen(true); });
    return async::done();
}

} // namespace windowframes
