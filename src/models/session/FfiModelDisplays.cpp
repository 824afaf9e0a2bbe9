// Which of the peer's displays the session shows: the peer adding or removing displays, the
// display it now sends, following its active display, the rectangle in view and the sizes the
// core is told.

#include <algorithm>
#include <cmath>

#include <QJsonDocument>

#include "FfiModel.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "binding/StackTrace.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/session/AwaitingModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionMessageBoxes.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// A number of "switch_display" given as text; `fallback` when it does not parse.
template <class T> T parsed(const QJsonObject &event, QLatin1StringView key, T fallback)
{
    // A missing key, or a value that is a JSON number and not text, reads as an empty string and
    // so gives the fallback. For an int, "12.5" gives the fallback too.
    bool ok = false;
    const QString text = event.value(key).toString();
    if constexpr (std::is_same_v<T, double>) {
        const double value = text.toDouble(&ok);
        return ok ? value : fallback;
    } else {
        const int value = text.toInt(&ok);
        return ok ? value : fallback;
    }
}

// For calls that are started and not waited for; nothing here depends on how they end.
void ignoreOutcome(const QFuture<void> &)
{
}

} // namespace

void FfiModel::handleSyncPeerInfo(
    const QJsonObject &event, const QUuid &sessionId, const QString &peerId)
{
    // Without "displays" the event leaves the display list alone and only refreshes the scroll
    // style and the views.
    if (event.contains("displays"_L1)) {
        const QString text = event.value("displays"_L1).toString();
        // Stored as the text received, so that a tab moved later replays the peer information with
        // this list and not the one from the connect.
        m_cachedPeerData.peerInfo.insert("displays"_L1, text);
        m_pi.displays = displaysOf(text);
        const int current = m_pi.currentDisplay;
        // -1 shows all displays and stays valid whatever the list holds. Index 2 with two displays
        // left is out of range and falls to the next branch.
        if (current == -1 || (current >= 0 && current < m_pi.displays.size())) {
            async::onFinished(updateCurDisplay(sessionId), this, ignoreOutcome);
        } else if (!m_pi.displays.isEmpty()) {
            // The shown display was unplugged: go to the primary one, else the first.
            m_messageBoxes->prompt(sessionId, u"custom-nook-nocancel-hasclose-info"_s,
                u"display_is_plugged_out_msg"_s);
            // A primary of -1 means none is known. The primary index can also lie beyond the
            // shortened list: primary 1 with one display left gives target 0.
            const int primary = m_pi.primaryDisplay;
            const int target = primary != -1 && primary < m_pi.displays.size() ? primary : 0;
            async::onFinished(m_context.platformFFI().sessionOps().sessionSwitchDisplay(
                                  sessionId, QList<qint32> {target}),
                this, ignoreOutcome);
            // Without multi-UI support the current index stays as it is here; it moves in
            // handleSwitchDisplay when the peer's "switch_display" comes.
            if (m_pi.isSupportMultiUiSession)
                switchToNewDisplay(target, sessionId, peerId);
        } else {
            m_messageBoxes->prompt(sessionId, u"nocancel-error"_s, u"No Displays"_s);
        }
    }
    if (m_ffi)
        async::onFinished(m_ffi->canvasModel().tryUpdateScrollStyle(std::chrono::milliseconds(300)),
            this, ignoreOutcome);
    Q_EMIT peerInfoChanged();
    Q_EMIT changed();
}

void FfiModel::handleSwitchDisplay(
    const QJsonObject &event, const QUuid &sessionId, const QString &peerId)
{
    // The index arrives as decimal text. A missing or malformed one throws before any state has
    // changed.
    bool ok = false;
    const int display = event.value("display"_L1).toString().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("\"display\" is not a decimal number");
    // With all displays in view there is no single display to compare with, so the check for other
    // windows is skipped. Otherwise, with two windows open on the peer and this one showing 0, an
    // event for 1 is ignored and one for 0 is applied.
    if (m_pi.currentDisplay != -1) {
        const ConnType kind = m_ffi ? m_ffi->connType() : ConnType::defaultConn;
        const quint64 sessions = m_context.platformFFI().generalOps().peerGetSessionsCount(
            peerId, connTypeIndex(kind));
        if (sessions > 1 && display != m_pi.currentDisplay)
            return; // another window of this peer shows that display
    }
    // An index the peer never reported would stop painting and input: checked before anything
    // changes.
    if (display < 0 || display >= m_pi.displays.size()) {
        qCWarning(lcSession) << "[FFI] switch_display to an unknown display" << display << "of"
                             << m_pi.displays.size() << "; ignored";
        return;
    }
    // Only peers without multi-UI support move the index here. A view of all displays stays at -1.
    if (m_pi.currentDisplay != -1 && !m_pi.isSupportMultiUiSession
        && m_pi.currentDisplay != display) {
        m_pi.currentDisplay = display;
        Q_EMIT currentDisplayChanged(display);
    }
    // Starts from a default display, so a coordinate or size missing from the event takes the
    // default and not the display's former value.
    PeerInfo::Display updated;
    updated.x = parsed(event, "x"_L1, updated.x);
    updated.y = parsed(event, "y"_L1, updated.y);
    updated.width = parsed(event, "width"_L1, updated.width);
    updated.height = parsed(event, "height"_L1, updated.height);
    updated.cursorEmbedded = parsed(event, "cursor_embedded"_L1, 0) == 1;
    // -1 stands for not reported, which isOriginalResolutionSet() tests; 0 by 0 marks a virtual
    // display for isVirtualDisplayResolution().
    updated.originalWidth = parsed(event, "original_width"_L1, -1);
    updated.originalHeight = parsed(event, "original_height"_L1, -1);
    // The scale is not read from the event, so it is carried over, and it has to be fetched before
    // the next line replaces the entry.
    updated.scale = m_pi.scaleOfDisplay(display);
    m_pi.displays[display] = updated;

    // With multi-UI support an event may concern a display this session does not show: its entry
    // in the list is updated, but view and resolutions stay.
    const bool follows = !m_pi.isSupportMultiUiSession || display == m_pi.currentDisplay;
    if (follows)
        async::onFinished(updateCurDisplay(sessionId), this, ignoreOutcome);
    if (!m_pi.isSupportMultiUiSession)
        setCurrentDisplayState(peerId, display);
    if (follows)
        handleResolutions(event.value("resolutions"_L1).toString());
    Q_EMIT peerInfoChanged();
    Q_EMIT changed();
}

void FfiModel::handleFollowCurrentDisplay(
    const QJsonObject &event, const QUuid &sessionId, const QString &peerId)
{
    // An event without an index changes no display; the views are only told to refresh.
    if (!event.contains("display_idx"_L1)) {
        Q_EMIT changed();
        return;
    }
    // A view of all displays does not follow the peer's active one.
    if (m_pi.currentDisplay == -1)
        return;
    bool ok = false;
    const int display = event.value("display_idx"_L1).toString().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("\"display_idx\" is not a decimal number");
    m_pi.currentDisplay = display;
    setCurrentDisplayState(peerId, display);
    // Only the index is recorded here. The rectangle in view is applied when the answering
    // "switch_display" reaches handleSwitchDisplay.
    async::onFinished(m_context.platformFFI().sessionOps().sessionSwitchDisplay(
                          sessionId, QList<qint32> {display}),
        this, ignoreOutcome);
    Q_EMIT currentDisplayChanged(display);
    Q_EMIT changed();
}

QFuture<void> FfiModel::updateCurDisplay(const QUuid &sessionId, bool updateCursorPos)
{
    // No displays in view, or the same rectangle as last time, ends the call here: the cursor, the
    // canvas and the sizes at the core are then left alone, even with updateCursorPos set.
    const std::optional<QRect> rect = displaysRect();
    if (!rect || rect == m_rect)
        return async::done();
    // Compares with the old rectangle, so it must come before m_rect is assigned. A change from
    // 1920x1080 to 1280x720 at the same corner does not touch the cursor origin.
    if (m_ffi && (!m_rect || m_rect->left() != rect->left() || m_rect->top() != rect->top()))
        m_ffi->cursorModel().updateDisplayOrigin(rect->left(), rect->top(), updateCursorPos);
    // Set before the asynchronous part, because updateSessionWidthHeight() reads it and a repeated
    // call with the same rectangle must find it.
    m_rect = rect;
    // The canvas follows the new displays at once: scale and offset for their size.
    const QFuture<void> fitted = m_ffi
        ? async::tolerant(m_ffi->canvasModel().updateViewStyle(updateCursorPos), this,
            "CanvasModel.updateViewStyle")
        : async::done();
    return async::then(fitted, this, [this, sessionId] {
        updateSessionWidthHeight(sessionId);
        if (m_ffi && m_ffi->inputModel().relativeMouseMode())
            (void)m_ffi->inputModel().updatePointerLockCenter();
    });
}

void FfiModel::switchToNewDisplay(
    int display, const QUuid &sessionId, const QString &peerId, bool updateCursorPos)
{
    // The index changes first, since displaysRect() works out the displays in view from it.
    // Listeners of the signal therefore run before the new rectangle is applied.
    if (m_pi.currentDisplay != display) {
        m_pi.currentDisplay = display;
        Q_EMIT currentDisplayChanged(display);
    }
    async::onFinished(updateCurDisplay(sessionId, updateCursorPos), this, ignoreOutcome);
    // Written even when the index was already right, so the window's shared state is brought in
    // line too.
    setCurrentDisplayState(peerId, display);
}

void FfiModel::updateSessionWidthHeight(const QUuid &sessionId)
{
    if (!m_rect)
        return;
    if (m_rect->width() <= 0 || m_rect->height() <= 0) {
        qCDebug(lcSession).noquote()
            << u"invalid display size (%1,%2)"_s.arg(m_rect->width()).arg(m_rect->height())
            << captureStackTrace();
        return;
    }
    QuorvaneSessionOps &core = m_context.platformFFI().sessionOps();
    const QList<PeerInfo::Display> inView = m_pi.getCurDisplays();
    const auto tell = [&](int display, const PeerInfo::Display &each) {
        // Each display has its own try, so a call that throws is logged and the remaining displays
        // are still told.
        try {
            async::onFinished(core.sessionSetSize(sessionId, quint64(display), quint64(each.width),
                                  quint64(each.height)),
                this, ignoreOutcome);
        } catch (const std::exception &error) {
            qCDebug(lcSession) << "sessionSetSize failed:" << error.what();
        }
    };
    // A single display in view is reported under its real index. With -1 and one display in the
    // list, that index is 0.
    if (inView.size() == 1) {
        tell(m_pi.currentDisplay == -1 ? 0 : m_pi.currentDisplay, inView.first());
        return;
    }
    // With several in view, the position in the list serves as the display index.
    for (int i = 0; i < inView.size(); ++i)
        tell(i, inView[i]);
}

std::optional<QRect> FfiModel::getDisplaysRect(
    const QList<PeerInfo::Display> &displays, bool useDisplayScale) const
{
    // No displays gives nullopt, not an empty rectangle, so callers can tell "nothing to apply"
    // from a size.
    if (displays.isEmpty())
        return std::nullopt;
    // Linux peers are always measured in scaled sizes, whatever the caller asks for.
    const bool scaled = useDisplayScale || isPeerLinux();
    int left = 0, top = 0, right = 0, bottom = 0;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        const PeerInfo::Display &display = displays[i];
        // A scale below 1, including 0, counts as 1, which also rules out a division by zero.
        // Width 3840 at scale 2 gives 1920; 2560 at 1.5 gives 1706, the fraction being cut off.
        // Positions are not scaled.
        const double factor = scaled ? std::max(display.scale, 1.0) : 1.0;
        const int x = int(display.x);
        const int y = int(display.y);
        const int w = scaled ? int(display.width / factor) : display.width;
        const int h = scaled ? int(display.height / factor) : display.height;
        // The first display sets the bounds outright. Starting from 0 would stretch a lone display
        // at x 1920, 1920 wide, to a width of 3840.
        left = i == 0 ? x : std::min(left, x);
        top = i == 0 ? y : std::min(top, y);
        right = i == 0 ? x + w : std::max(right, x + w);
        bottom = i == 0 ? y + h : std::max(bottom, y + h);
    }
    // `right` and `bottom` lie one past the last pixel, so the differences are the exact width and
    // height that this constructor expects.
    return QRect(left, top, right - left, bottom - top);
}

std::optional<QRect> FfiModel::displaysRect() const
{
    return getDisplaysRect(m_pi.getCurDisplays(), false);
}

std::optional<QRect> FfiModel::globalDisplaysRect() const
{
    return getDisplaysRect(m_pi.displays, true);
}

bool FfiModel::isOriginalResolution() const
{
    // With all displays in view there is no single display to ask, so this and the two checks
    // below answer false.
    const std::optional<PeerInfo::Display> display = m_pi.tryGetDisplayIfNotAllDisplay();
    return display && display->isOriginalResolution();
}

bool FfiModel::isOriginalResolutionSet() const
{
    const std::optional<PeerInfo::Display> display = m_pi.tryGetDisplayIfNotAllDisplay();
    // An original size of 0 by 0 counts as set here, so a virtual display passes this test as
    // well.
    return display && display->originalWidth != -1 && display->originalHeight != -1;
}

bool FfiModel::isVirtualDisplayResolution() const
{
    const std::optional<PeerInfo::Display> display = m_pi.tryGetDisplayIfNotAllDisplay();
    return display && display->originalWidth == 0 && display->originalHeight == 0;
}
