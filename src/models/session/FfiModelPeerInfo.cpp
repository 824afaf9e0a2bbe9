// What the peer reports about itself: its full report after every (re)connect, the platform
// additions it updates, the resolutions of its shown display, the choice of a user session and
// the start that spreads its displays over the local screens.

#include <algorithm>
#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>

#include "FfiModel.h"
#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/dialogs/AuditGuidQuery.h"
#include "models/files/SessionFiles.h"
#include "models/input/InputModel.h"
#include "models/services/SessionDialogs.h"
#include "models/services/SessionWindowServices.h"
#include "models/session/AwaitingModel.h"
#include "models/session/ElevationModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionReconnect.h"
#include "models/session/SharedStates.h"
#include "models/terminal/SessionTerminal.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

// Turns the peer's report into m_pi and starts whatever depends on it. handlePeerInfo reads the
// plain fields and settles touch mode, which may need an answer from the core, then afterTouchMode
// takes the displays, options and platform additions. Its change signals wait until the keyboard
// mode is settled, so listeners find m_pi filled. A report with isCache set skips the resolutions,
// the restoring of a chosen display and the spread over local screens. Malformed display sizes
// throw std::invalid_argument, while unreadable resolutions or additions are logged and the
// earlier ones kept.
int decimalText(const QJsonObject &event, QLatin1StringView key)
{
    bool ok = false;
    const int value = event.value(key).toString().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            '"' + std::string(key.data(), key.size()) + "\" is not a decimal number");
    return value;
}

/// An integer of a display object; another kind of value, or one beyond what an int holds (a
/// conversion of that would be undefined), throws.
int integerOf(const QJsonValue &value, const char *key)
{
    const double number = value.toDouble();
    // NB: compared as doubles first; converting an out-of-range double is what must not happen.
    if (!value.isDouble() || !(number >= double(std::numeric_limits<int>::min()))
        || !(number <= double(std::numeric_limits<int>::max())) || number != std::trunc(number))
        throw std::invalid_argument(
            std::string("a display's \"") + key + "\" is not an integer of a usable size");
    return int(number);
}

/// Runs a core call that nobody waits for; its failure is only logged.
template <class F> void unawaited(const char *what, F &&call)
{
    // Covers only what the call throws while it starts. A failure that arrives later through a
    // future goes to the handler given to async::onFinished.
    try {
        call();
    } catch (const std::exception &error) {
        qCDebug(lcSession) << what << "failed:" << error.what();
    }
}

} // namespace

// A missing key keeps the default of PeerInfo::Display. A present key of the wrong kind gives 0
// for x and y, but throws for the sizes.
PeerInfo::Display FfiModel::evtToDisplay(const QJsonObject &object)
{
    PeerInfo::Display display;
    if (object.contains("x"_L1))
        display.x = object.value("x"_L1).toDouble();
    if (object.contains("y"_L1))
        display.y = object.value("y"_L1).toDouble();
    if (object.contains("width"_L1))
        display.width = integerOf(object.value("width"_L1), "width");
    if (object.contains("height"_L1))
        display.height = integerOf(object.value("height"_L1), "height");
    // Only the number 1 counts; a JSON true is a different kind of value and compares unequal.
    display.cursorEmbedded = object.value("cursor_embedded"_L1) == QJsonValue(1);
    if (object.contains("original_width"_L1))
        display.originalWidth = integerOf(object.value("original_width"_L1), "original_width");
    if (object.contains("original_height"_L1))
        display.originalHeight = integerOf(object.value("original_height"_L1), "original_height");
    // Needs display.width, so it comes after the sizes. Unlike them, a bad value here never throws
    // and leaves the default scale.
    const QJsonValue scaled = object.value("scaled_width"_L1);
    if (!scaled.isUndefined()) {
        // Numbers and texts go through the same integer parse. 1280 becomes "1280" and is
        // accepted, while 1280.5 keeps its fraction in the text and fails toInt.
        const QString text
            = scaled.isDouble() ? QString::number(scaled.toDouble(), 'g', 17) : scaled.toString();
        bool ok = false;
        const int scaledWidth = text.toInt(&ok);
        if (ok && scaledWidth > 0 && display.width > 0) {
            // A width of 2560 with a scaled width of 1280 gives 2.0. A width of 1920 with a scaled
            // width of 2560 would give 0.75 and is raised to 1.0, so the scale never drops below
            // 1.
            display.scale = std::max(double(display.width) / scaledWidth, 1.0);
        } else {
            qCDebug(lcSession).noquote()
                << u"Invalid scaled_width (%1) or width (%2), using default scale 1.0"_s.arg(text)
                       .arg(display.width);
        }
    }
    return display;
}

// One display with a bad size throws away the whole list, so callers never see a partial one. An
// entry that is not an object becomes a display of defaults, which keeps the later indexes in step
// with the peer's numbering.
QList<PeerInfo::Display> FfiModel::displaysOf(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        throw std::invalid_argument("\"displays\" is not a JSON list");
    QList<PeerInfo::Display> displays;
    for (const QJsonValue &display : document.array())
        displays.append(evtToDisplay(display.toObject()));
    return displays;
}

void FfiModel::setCurrentDisplayState(const QString &peerId, int display)
{
    // Sessions without shared states (no page of their own) have none to follow.
    CurrentDisplayState::set(m_context.registry(), peerId, display);
}

// The returned future finishes once the change signals are out. A current_display that is not
// decimal text throws directly from this call instead of failing the future.
QFuture<void> FfiModel::handlePeerInfo(
    const QJsonObject &event, const QString &peerId, bool isCache)
{
    QuorvaneSessionOps &session = m_context.platformFFI().sessionOps();
    if (m_ffi)
        awaitingModel("ChatModel.voiceCallStatus (not started)"_L1, "peer_info"_L1);
    auditguid::queryAuditGuid(*this, peerId);
    QJsonObject cached = event;
    // The cached copy goes without the resolutions, which afterTouchMode does not read from a
    // cached report anyway.
    cached.remove("resolutions"_L1);
    m_cachedPeerData.peerInfo = cached;
    unawaited("mainLoadRecentPeers", [this] {
        async::onFinished(m_context.platformFFI().mainOps().mainLoadRecentPeers(), this,
            [](const QFuture<void> &) {});
    });
    if (m_ffi)
        m_ffi->dialogManager().dismissAll();

    m_pi.version = event.value("version"_L1).toString();
    // Derived from the version just stored; tryUseAllMyDisplaysForTheRemoteSession later depends
    // on it.
    m_pi.isSupportMultiUiSession
        = m_context.platformFFI().flagOps().isSupportMultiUiSession(m_pi.version);
    m_pi.username = event.value("username"_L1).toString();
    m_pi.hostname = event.value("hostname"_L1).toString();
    m_pi.platform = event.value("platform"_L1).toString();
    // The flag arrives as text. A JSON boolean would read as an empty string here and count as
    // false.
    m_pi.sasEnabled = event.value("sas_enabled"_L1).toString() == "true"_L1;

    const int reported = decimalText(event, "current_display"_L1);
    // -1 means not known yet, so the first report decides and a reconnect does not move it: after
    // a first report of 1, a later 0 leaves it at 1.
    if (m_pi.primaryDisplay == -1)
        m_pi.primaryDisplay = reported;
    const ConnType kind = m_ffi ? m_ffi->connType() : ConnType::defaultConn;
    // A second window on the same peer and kind keeps the display it shows.
    if (m_context.platformFFI().generalOps().peerGetSessionsCount(peerId, connTypeIndex(kind)) <= 1)
        m_pi.currentDisplay = reported;
    setCurrentDisplayState(peerId, m_pi.currentDisplay);

    // Touch mode: with no local choice the session's option decides, which the core answers
    // later.
    QFuture<void> touchModeKnown = async::done();
    // An Android peer always gets touch mode. Otherwise a local choice wins, and only "Y" turns it
    // on. The session's option is asked last, and there any non-empty value turns it on.
    const QString localTouchMode = m_context.options().localOption(u"touch-mode"_s);
    if (isPeerAndroid()) {
        m_touchMode = true;
    } else if (!localTouchMode.isEmpty()) {
        m_touchMode = localTouchMode == "Y"_L1;
    } else {
        touchModeKnown = async::then(session.sessionGetOption(m_sessionId, u"touch-mode"_s), this,
            [this](
                const std::optional<QString> &value) { m_touchMode = value && !value->isEmpty(); });
    }
    // The event is captured by value because the continuation may run after this call has
    // returned.
    return async::then(touchModeKnown, this, [this, event, peerId, isCache, reported, kind] {
        return afterTouchMode(event, peerId, isCache, reported, kind);
    });
}

// Second half of handlePeerInfo, run once m_touchMode is settled. Displays, features and additions
// are read for default and camera sessions only; file transfer and terminal sessions start their
// own models instead and leave m_pi.displays as it was.
QFuture<void> FfiModel::afterTouchMode(
    const QJsonObject &event, const QString &peerId, bool isCache, int reported, ConnType kind)
{
    QuorvaneSessionOps &session = m_context.platformFFI().sessionOps();
    const bool showsDisplays = kind == ConnType::defaultConn || kind == ConnType::viewCamera;
    if (kind == ConnType::fileTransfer) {
        if (m_ffi && m_ffi->fileModel())
            m_ffi->fileModel()->onReady();
        else
            awaitingModel("FileModel.onReady"_L1, "peer_info"_L1);
    } else if (kind == ConnType::terminal && m_ffi) {
        for (SessionTerminal *terminal : m_ffi->terminalModels()) {
            m_ffi->dialogManager().dismissAll();
            // Each terminal gets its own handler, so one that fails to open is logged without
            // stopping the others.
            async::onFinished(terminal->openTerminal(terminal->forceOpen()), this,
                [](const QFuture<void> &opened) {
                    if (const std::exception_ptr error = async::errorOf(opened))
                        qCDebug(lcSession).noquote()
                            << "[TerminalModel] Error opening terminal:" << coreErrorText(error);
                });
        }
    }
    if (showsDisplays) {
        const QList<PeerInfo::Display> displays = displaysOf(event.value("displays"_L1).toString());
        m_pi.displays = displays;
        // Skips a display number the new list no longer has, for instance 2 after the peer dropped
        // to two displays.
        if (m_pi.currentDisplay < m_pi.displays.size())
            async::onFinished(updateCurDisplay(m_sessionId), this, [](const QFuture<void> &) {});

        // A display the user chose before the reconnect comes back with the first frame.
        const int wanted = m_lastSelectedDisplay.value_or(m_pi.currentDisplay);
        // With two displays, -1, 0 and 1 are valid and 2 is not. With none, even -1 is refused.
        const qsizetype count = m_pi.displays.size();
        const bool valid = (wanted == -1 && count > 0) || (wanted >= 0 && wanted < count);
        // A spread picks the displays itself and puts display 0 in this window, so a restore must
        // not be armed beside it.
        const bool spread = !isCache
            && session.sessionGetUseAllMyDisplaysForTheRemoteSession(m_sessionId)
                == std::optional<QString>(u"Y"_s);
        // Done for every report, so a restore armed by an earlier one cannot fire against the new
        // list when nothing is armed below.
        cancelPendingMonitorRestore();
        if (!isCache && wanted != reported && !spread && valid)
            armPendingMonitorRestore(wanted);

        // A report without displays neither counts as connected for the reconnect logic nor starts
        // the wait for a first image.
        if (!m_pi.displays.isEmpty()) {
            m_reconnect->connected();
            setWaitForFirstImage(true);
            m_textureRenderSwitching = false;
        }
        // Missing or unreadable features parse to an empty object, which leaves privacyMode false.
        // Here a real JSON true is required, unlike the textual sas_enabled.
        const QJsonObject features
            = QJsonDocument::fromJson(event.value("features"_L1).toString().toUtf8()).object();
        m_pi.features.privacyMode = features.value("privacy_mode"_L1) == QJsonValue(true);
        if (!isCache)
            handleResolutions(event.value("resolutions"_L1).toString());
    }
    // Uses the platform and sasEnabled that handlePeerInfo stored before touch mode was settled.
    if (m_ffi)
        m_ffi->elevationModel().onPeerInfo(m_pi.platform, m_pi.sasEnabled);
    // A camera session shows displays too, but these two options are read for default sessions
    // only.
    if (kind == ConnType::defaultConn) {
        setViewOnly(peerId, session.sessionGetToggleOptionSync(m_sessionId, u"view-only"_s));
        setShowMyCursor(session.sessionGetToggleOptionSync(m_sessionId, u"show-my-cursor"_s));
    }
    if (showsDisplays) {
        const QString additions = event.value("platform_additions"_L1).toString();
        if (!additions.isEmpty()) {
            QJsonParseError error {};
            const QJsonDocument document = QJsonDocument::fromJson(additions.toUtf8(), &error);
            if (document.isObject())
                m_pi.platformAdditions = document.object();
            else
                qCDebug(lcSession).noquote()
                    << "Failed to decode platformAdditions"
                    << (error.error ? error.errorString() : u"not an object"_s);
        }
    }
    // Set only now, with the displays and additions in place.
    m_pi.isSet = true;
    m_context.stateGlobal().resetLastResolutionGroupValues(peerId);
    QPointer<FfiModel> self(this);
    // updateKeyboardMode starts only after checkDesktopKeyboardMode has finished. The guarded
    // pointer covers a model or session that went away in between.
    QFuture<void> keyboardMode = async::then(checkDesktopKeyboardMode(), this, [self] {
        return self && self->m_ffi ? self->m_ffi->inputModel().updateKeyboardMode() : async::done();
    });
    // The spread starts after the signals, so listeners see the reported display before it may
    // switch to 0. Nobody waits for it, and its failure does not fail this future.
    return async::then(keyboardMode, this, [this, peerId, isCache] {
        Q_EMIT peerInfoChanged();
        Q_EMIT currentDisplayChanged(m_pi.currentDisplay);
        Q_EMIT changed();
        if (!isCache)
            async::onFinished(
                tryUseAllMyDisplaysForTheRemoteSession(peerId), this, [](const QFuture<void> &) {});
    });
}

// Merges an update into the known additions: new values win and unmentioned keys stay, except the
// two virtual display keys, whose absence means removal. With
// {"a":1,"amyuni_virtual_displays":[1]} held, an update {"a":2} leaves {"a":2}. An empty text
// therefore removes just those two keys, while an event without platform_additions changes
// nothing.
void FfiModel::handlePlatformAdditions(const QJsonObject &event)
{
    const QJsonValue additions = event.value("platform_additions"_L1);
    if (additions.isUndefined())
        return;
    static const QLatin1StringView virtualDisplayKeys[]
        = {"quorvane_virtual_displays"_L1, "amyuni_virtual_displays"_L1};
    const QString text = additions.toString();
    QJsonObject added;
    if (!text.isEmpty()) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (!document.isObject()) {
            qCDebug(lcSession).noquote()
                << "Failed to decode platformAdditions"
                << (error.error ? error.errorString() : u"not an object"_s);
            return;
        }
        added = document.object();
    }
    for (auto it = added.constBegin(); it != added.constEnd(); ++it)
        m_pi.platformAdditions.insert(it.key(), it.value());
    for (QLatin1StringView key : virtualDisplayKeys) {
        if (!added.contains(key))
            m_pi.platformAdditions.remove(key);
    }
    // Stored as compact JSON text, the form in which afterTouchMode reads platform_additions, so a
    // replay of the cached report gives the merged state.
    m_cachedPeerData.peerInfo.insert("platform_additions"_L1,
        QString::fromUtf8(QJsonDocument(m_pi.platformAdditions).toJson(QJsonDocument::Compact)));
}

void FfiModel::handleResolutions(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Accepts an object holding a "resolutions" list or a bare list. Text that does not parse
    // yields an empty array here, which would pass as a list, so the parse error is tested as
    // well.
    QJsonValue list = document.isObject() ? document.object().value("resolutions"_L1)
                                          : QJsonValue(document.array());
    if (text.isEmpty() || error.error != QJsonParseError::NoError || !list.isArray()) {
        qCDebug(lcSession).noquote()
            << u"Failed to parse resolutions:%1"_s.arg(text.isEmpty() ? u"no text"_s
                       : error.error                                  ? error.errorString()
                                                                      : u"not a list"_s);
        return;
    }
    QList<Resolution> resolutions;
    for (const QJsonValue &each : list.toArray()) {
        const QJsonValue width = each.toObject().value("width"_L1);
        const QJsonValue height = each.toObject().value("height"_L1);
        // toInt gives 0 for a number with a fraction, so 1080.5 fails the comparison. An
        // unsuitable entry is dropped on its own and the rest of the list is kept.
        const bool integers = width.isDouble() && height.isDouble()
            && width.toDouble() == double(width.toInt())
            && height.toDouble() == double(height.toInt());
        if (integers && width.toInt() > 0 && height.toInt() > 0)
            resolutions.append({width.toInt(), height.toInt()});
    }
    // Widest first, then tallest: 1920x1200, 1920x1080, 1280x720. Duplicates stay.
    std::sort(resolutions.begin(), resolutions.end(), [](const Resolution &a, const Resolution &b) {
        return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
    // A valid but empty list clears the resolutions, while the early return above keeps the old
    // ones.
    m_pi.resolutions = resolutions;
}

void FfiModel::handleMultipleWindowsSession(const QJsonObject &event, const QUuid &)
{
    if (!m_ffi)
        return;
    m_ffi->dialogManager().showWindowsSessionsDialog(*m_ffi,
        translate(m_context, u"Multiple Windows sessions found"_s),
        translate(m_context, u"Please select the session you want to connect to"_s),
        event.value("windows_sessions"_L1).toString());
}

// Acts only if the option is exactly "Y", the peer supports several UI sessions, and both the peer
// and this machine have more than one screen. This window then takes display 0 on the first
// screen, and further windows take the others.
QFuture<void> FfiModel::tryUseAllMyDisplaysForTheRemoteSession(const QString &peerId)
{
    QuorvaneSessionOps &session = m_context.platformFFI().sessionOps();
    if (session.sessionGetUseAllMyDisplaysForTheRemoteSession(m_sessionId)
            != std::optional<QString>(u"Y"_s)
        || !m_pi.isSupportMultiUiSession || m_pi.displays.size() <= 1)
        return async::done();
    SessionWindowServices &window = m_context.sessionWindow();
    return async::then(window.screenRects(), this, [this, peerId](const QList<QRectF> &screens) {
        if (screens.size() <= 1)
            return async::done();
        unawaited("sessionSwitchDisplay", [this] {
            async::onFinished(m_context.platformFFI().sessionOps().sessionSwitchDisplay(
                                  m_sessionId, QList<qint32> {0}),
                this, [](const QFuture<void> &) {});
        });
        // The local state moves to display 0 at once, without waiting for the core to confirm the
        // switch.
        m_pi.currentDisplay = 0;
        setCurrentDisplayState(peerId, 0);
        Q_EMIT currentDisplayChanged(0);
        SessionWindowServices &target = m_context.sessionWindow();
        // The other windows open only after this one has been moved and made fullscreen.
        return async::then(
            target.moveToScreenAndSetFullscreen(screens.first()), this, [this, peerId, screens] {
                // Display i goes to screen i, up to the shorter list. With three displays and two
                // screens, count is 2 and only display 1 is opened, though the new window is still
                // told there are three.
                const int count = int(std::min<qsizetype>(m_pi.displays.size(), screens.size()));
                for (int i = 1; i < count; ++i)
                    m_context.sessionWindow().openMonitorInNewTabOrWindow(
                        i, peerId, int(m_pi.displays.size()), screens[i]);
            });
    });
}
