/*
 * Captures window frames, holds them back for a debounce and writes them to the core's options. A
 * save goes through capture, which measures the window or reuses the stored normal frame, then
 * compares the result with the last one kept for that kind and id. A change starts that entry's
 * timer, and either the timer, a flush or the program's end leads to write. write stores the frame
 * under the kind's key and, for remote desktop and camera windows, goes on to store it for each
 * peer shown there. The shared state is m_pending, which must hold the new frame before write
 * runs, since write reads it from there.
 */
#include "WindowFrameSaver.h"

#include <cmath>

#include <QCoreApplication>

#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "app/MultiWindowHost.h"
#include "app/ProcessServices.h"
#include "app/WindowBus.h"
#include "app/WindowContext.h"
#include "app/WindowFrames.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/StateGlobal.h"
#include "platform/WindowManager.h"

using namespace Qt::StringLiterals;

namespace {

// An unset value is logged as null, so it can be told apart from a real 0.
QString text(const std::optional<double> &value)
{
    return value ? QString::number(*value) : u"null"_s;
}

QString text(const std::optional<bool> &value)
{
    return value ? (*value ? u"true"_s : u"false"_s) : u"null"_s;
}

} // namespace

WindowFrameSaver &WindowFrameSaver::of(WindowContext &context)
{
    // The registry lookup keeps one saver per context; a second one would have its own pending
    // frames and timers and could not see a save already waiting.
    if (auto *saver = context.registry().find<WindowFrameSaver>())
        return *saver;
    auto *saver = new WindowFrameSaver(context);
    context.registry().put(saver);
    return *saver;
}

// The context is the parent, so it owns the saver, and m_context stays a plain reference.
WindowFrameSaver::WindowFrameSaver(WindowContext &context)
    : QObject(&context)
    , m_context(context)
{
    // Nothing captured is lost when the program ends within a debounce.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowFrameSaver::flushAll);
}

WindowFrameSaver::Key WindowFrameSaver::keyOf(WindowType kind, std::optional<int> windowId)
{
    // A missing id becomes -1, which flushAll turns back into no id. The main window saved without
    // an id and sub-window 3 therefore get separate entries.
    return {windowTypeIndex(kind), windowId.value_or(-1)};
}

std::optional<LastWindowPosition> WindowFrameSaver::lastCaptured(
    WindowType kind, std::optional<int> windowId) const
{
    // value() returns an empty Pending for an unknown key and, unlike operator[], adds no entry.
    return m_pending.value(keyOf(kind, windowId)).last;
}

std::optional<LastWindowPosition> WindowFrameSaver::capture(
    WindowType kind, std::optional<int> windowId)
{
    const bool isMain = kind == WindowType::Main;
    if (!isMain && !windowId) {
        qCWarning(lcWindows)
            << "Error: windowId cannot be null when saving positions for sub window";
        return std::nullopt;
    }
    // Main counts as this window whatever id is passed. Past the check above, a window that is not
    // own has an id, so the dereference below is valid.
    const bool own = isMain || windowId == m_context.windowId();
    WindowManager *window
        = own ? m_context.nativeWindow() : m_context.services().windows().window(*windowId);
    // Another window's state is read from its own frame, not from this window's state.
    const bool fullscreen
        = own ? m_context.stateGlobal().fullscreen() : window && window->isFullScreen();
    // An incoming-only main window is not asked, so it is recorded as not maximized and, unless
    // full screen, its measured frame is used.
    bool maximized = false;
    if (window && !(isMain && m_context.platformFFI().flagOps().isIncomingOnly()))
        maximized = window->isMaximized();

    LastWindowPosition frame;
    // Tested before the null check on window: this window's full-screen state comes from
    // StateGlobal, so a frame can be captured here even without a native window.
    if (fullscreen || maximized) {
        // A maximized or full-screen window keeps the normal frame saved before.
        const QString key = windowframes::frameKey(m_context, kind);
        // Position and size are taken over separately. If nothing usable is stored, the fields
        // stay unset and the frame carries just its two flags.
        if (const auto saved = LastWindowPosition::loadFromString(
                m_context.platformFFI().generalOps().getLocalUiOption(key))) {
            if (saved->hasPosition()) {
                frame.offsetWidth = saved->offsetWidth;
                frame.offsetHeight = saved->offsetHeight;
            }
            if (saved->hasSize()) {
                frame.width = saved->width;
                frame.height = saved->height;
            }
        }
    } else if (!window) {
        qCWarning(lcWindows).noquote()
            << u"Failed to get frame of window %1, it may be hidden"_s.arg(
                   windowId ? QString::number(*windowId) : u"main"_s);
        return std::nullopt;
    } else {
        const QRect measured = window->frame();
        frame.offsetWidth = measured.x();
        frame.offsetHeight = measured.y();
        frame.width = measured.width();
        frame.height = measured.height();
    }
    // Too large an offset in either direction drops the whole capture, so the frame kept from the
    // last good capture stays in place. A frame without a position skips this test.
    if (frame.hasPosition()
        && (std::abs(*frame.offsetWidth) > windowframes::kMaxSavedOffset
            || std::abs(*frame.offsetHeight) > windowframes::kMaxSavedOffset)) {
        qCWarning(lcWindows).noquote() << u"Invalid position: %1/%2, ignore saving position"_s.arg(
            text(frame.offsetWidth), text(frame.offsetHeight));
        return std::nullopt;
    }
    frame.isMaximized = maximized;
    frame.isFullscreen = fullscreen;
    return frame;
}

QFuture<void> WindowFrameSaver::save(WindowType kind, std::optional<int> windowId, bool flush)
{
    const auto frame = capture(kind, windowId);
    if (!frame)
        return async::done();
    Pending &pending = m_pending[keyOf(kind, windowId)];
    // Four cases follow. Unchanged with no timer running: nothing to do. Unchanged while waiting:
    // a flush writes now, otherwise the running timer is left alone. Changed with flush: written
    // at once. Changed without flush: the debounce starts.
    const bool changed = !pending.last || *pending.last != *frame;
    const bool waiting = pending.timer && pending.timer->isActive();
    if (!changed && !waiting)
        return async::done();
    pending.last = frame;
    if (flush) {
        // Stopped before writing, or the timer would later store the same frame again.
        if (pending.timer)
            pending.timer->stop();
        return write(kind, windowId);
    }
    if (changed) {
        // One timer per entry is made and reused. Its lambda carries the kind and id but not the
        // frame, so after three changes within one delay the write stores the third.
        if (!pending.timer) {
            pending.timer = new Timer(m_context.clock(), this);
            pending.timer->setSingleShot(true);
            connect(pending.timer, &Timer::timeout, this,
                [this, kind, windowId] { write(kind, windowId); });
        }
        pending.timer->start(windowframes::kSaveDelay);
    }
    return async::done();
}

QFuture<void> WindowFrameSaver::flushAll()
{
    QList<QFuture<void>> writes;
    // Entries without a running timer have nothing waiting and are skipped. write reads m_pending
    // through value(), which does not change the hash, so the iterator stays valid.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (!it->timer || !it->timer->isActive())
            continue;
        it->timer->stop();
        const WindowType kind = windowTypeFromIndex(it.key().first);
        const int id = it.key().second;
        writes.append(write(kind, id < 0 ? std::nullopt : std::optional<int>(id)));
    }
    return async::whenAll(this, writes);
}

QFuture<void> WindowFrameSaver::write(WindowType kind, std::optional<int> windowId)
{
    // Copied out of the hash, because the peer step below runs later and must use this frame even
    // if a newer capture replaces the entry.
    const auto frame = m_pending.value(keyOf(kind, windowId)).last;
    if (!frame)
        return async::done();
    qCInfo(lcWindows).noquote()
        << u"Saving frame: %1: %2/%3, offset:%4/%5, isMaximized:%6, isFullscreen:%7"_s.arg(
               windowId ? QString::number(*windowId) : u"null"_s, text(frame->width),
               text(frame->height), text(frame->offsetWidth), text(frame->offsetHeight),
               text(frame->isMaximized), text(frame->isFullscreen));
    const QString key = windowframes::frameKey(m_context, kind);
    QFuture<void> stored
        = m_context.platformFFI().generalOps().setLocalUiOption(key, frame->toString());
    // Other kinds have no frames per peer and end here. For these two the peers follow once the
    // local option is stored.
    if ((kind != WindowType::RemoteDesktop && kind != WindowType::ViewCamera) || !windowId)
        return stored;
    const int id = *windowId;
    return async::then(
        stored, this, [this, kind, id, frame] { return writePeerFrames(kind, id, *frame); });
}

QFuture<void> WindowFrameSaver::writePeerFrames(
    WindowType kind, int windowId, LastWindowPosition frame)
{
    // Unset flags become false, so the dereferences in the callback are valid and each peer's
    // entry states both flags.
    frame.isMaximized = frame.isMaximized.value_or(false);
    frame.isFullscreen = frame.isFullscreen.value_or(false);
    auto asked = m_context.channel().call(windowId, u"get_remote_list"_s);
    auto written = async::then(asked, this, [this, kind, frame](const QJsonValue &answer) {
        // The window answers with its peer ids joined by commas; any other type of answer writes
        // nothing. Empty parts are dropped, so "a,,b" gives a and b.
        if (!answer.isString())
            return;
        QuorvaneMainOps &core = m_context.platformFFI().mainOps();
        const QString key = windowframes::frameKey(m_context, kind);
        for (const QString &peerId : answer.toString().split(u',', Qt::SkipEmptyParts)) {
            LastWindowPosition own = frame;
            if (*frame.isMaximized || *frame.isFullscreen) {
                // The peer keeps its own normal frame while its window is maximized or full screen.
                if (const auto saved = LastWindowPosition::loadFromString(
                        core.mainGetPeerUiOptionSync(peerId, key))) {
                    // Each field falls back on its own: a peer with a saved width but no height
                    // keeps its width and takes the height of this frame. The flags stay those of
                    // the window.
                    own.width = saved->width ? saved->width : frame.width;
                    own.height = saved->height ? saved->height : frame.height;
                    own.offsetWidth = saved->offsetWidth ? saved->offsetWidth : frame.offsetWidth;
                    own.offsetHeight
                        = saved->offsetHeight ? saved->offsetHeight : frame.offsetHeight;
                }
            }
            core.mainSetPeerUiOptionSync(peerId, key, own.toString());
        }
    });
    return async::tolerant(written, this, "saving the peers' frames:");
}
