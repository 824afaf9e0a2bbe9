/// The state of one session as the core reports it: what the peer said about itself and its
/// displays, the permissions it grants (SessionPermissions), the connection's kind, the
/// waiting-for-image state, and the session event dispatcher that keeps all of it current; its
/// message boxes (SessionMessageBoxes) and reconnects (SessionReconnect) are parts of their own.
/// Owned by the session's FFI, which it refers back to without keeping it alive. GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>

#include "models/session/CachedPeerData.h"
#include "models/session/ConnType.h"
#include "models/session/PeerInfo.h"
#include "models/session/SessionPermissions.h"

class FFI;
class ModelContext;
class SessionMessageBoxes;
class SessionReconnect;
class Timer;

class FfiModel : public QObject
{
    Q_OBJECT

public:
    using Permissions = CachedPeerData::Permissions;
    /// A session's event dispatcher: takes one decoded event, finishes when it is handled.
    using EventListener = std::function<QFuture<void>(const QJsonObject &event)>;

    /// How long a display to go back to waits for the first frame before it is applied anyway.
    static constexpr std::chrono::milliseconds kPendingRestoreDelay {1500};
    static constexpr std::chrono::milliseconds kWaitForImageDelay {1500};

    explicit FfiModel(FFI &parent);

    /// The session object; null once it is gone.
    FFI *ffi() const;
    ModelContext &context() { return m_context; }
    const QUuid &sessionId() const { return m_sessionId; }

    /// What a moving tab hands over; its permissions are this model's permissions.
    CachedPeerData &cachedPeerData() { return m_cachedPeerData; }
    const CachedPeerData &cachedPeerData() const { return m_cachedPeerData; }
    PeerInfo &peerInfo() { return m_pi; }
    const PeerInfo &peerInfo() const { return m_pi; }
    /// The display shown (-1: all of them).
    int currentDisplay() const { return m_pi.currentDisplay; }
    /// The size of a display's frames; of the merged picture for -1. Empty when unknown.
    QSize displaySize(int display) const;
    bool touchMode() const { return m_touchMode; }

    /// The display (or -1 for all) the user last opened in the same tab.
    std::optional<int> lastSelectedDisplay() const { return m_lastSelectedDisplay; }
    void setLastSelectedDisplay(std::optional<int> display) { m_lastSelectedDisplay = display; }
    /// A display to reopen once peer information and the first frame are there.
    std::optional<int> pendingRestoreDisplay() const { return m_pendingRestoreDisplay; }
    /// Reopens `display` when the first frame comes, or after kPendingRestoreDelay.
    void armPendingMonitorRestore(int display);
    void cancelPendingMonitorRestore();
    Timer &pendingRestoreTimer() { return *m_pendingRestoreTimer; }

    /// The rectangle of the displays in view as last applied.
    std::optional<QRect> rect() const { return m_rect; }
    void setRect(std::optional<QRect> rect) { m_rect = rect; }

    /// What the peer lets the local user do.
    SessionPermissions &peerPermissions() { return *m_permissions; }
    const SessionPermissions &peerPermissions() const { return *m_permissions; }

    std::optional<bool> secure() const { return m_secure; }
    std::optional<bool> direct() const { return m_direct; }
    bool viewOnly() const { return m_viewOnly; }
    /// Enters or leaves view-only mode, and shows the peer's cursor while in it (the cursor
    /// toggle again when leaving). Peers before 1.2.0 have no view-only mode: nothing changes.
    void setViewOnly(const QString &peerId, bool value);
    bool showMyCursor() const { return m_showMyCursor; }
    void setShowMyCursor(bool show);
    bool isPeerAndroid() const { return m_pi.platform == QStringLiteral("Android"); }
    bool isPeerLinux() const { return m_pi.platform == QStringLiteral("Linux"); }

    /// Connecting again, at once or automatically.
    SessionReconnect &reconnecting() { return *m_reconnect; }
    /// What the core tells the user about the connection.
    SessionMessageBoxes &messageBoxes() { return *m_messageBoxes; }

    bool waitForImageDialogShow() const { return m_waitForImageDialogShow; }
    void setWaitForImageDialogShow(bool show);
    Timer &waitForImageTimer() { return *m_waitForImageTimer; }
    /// No frame shown since the last (re)connect.
    bool waitForFirstImage() const { return m_waitForFirstImage; }
    void setWaitForFirstImage(bool wait);
    bool textureRenderSwitching() const { return m_textureRenderSwitching; }
    Timer &screenshotTimer() { return *m_screenshotTimer; }

    /// Back to the state of a session that is not connected; permissions emptied, timers
    /// stopped. Notifies nothing.
    void clear();

    /// Installs this session's dispatcher as the window's fallback for app-wide events that no
    /// handler takes; the latest installation in a window wins.
    void updateEventListener(const QUuid &sessionId, const QString &peerId);
    /// The dispatcher of the session's own event stream.
    EventListener startEventListener(const QUuid &sessionId, const QString &peerId);

    /// Replays what the window a tab came from knew about the session.
    QFuture<void> handleCachedPeerData(const CachedPeerData &data, const QString &peerId);

    // Cursor events (FfiModelCursor.cpp).
    /// A cursor image of the session stream; one that fails the shape checks is dropped and the
    /// previous cursor stays.
    void handleCursorData(const QString &id, qint64 hotx, qint64 hoty, qint64 width, qint64 height,
        const QByteArray &colors);
    /// A "cursor_id" event, or the id a moved tab was handed: the cursor model's current id.
    void updateLastCursorId(const QJsonObject &event);
    /// Then: remembers the event for a tab move and shows that cursor.
    void handleCursorId(const QJsonObject &event);
    /// The last "cursor_id" event, or {"id": the id of the last cursor image}.
    const QJsonObject &lastCursorId() const { return m_cachedPeerData.lastCursorId; }

    // Connection status.
    void setConnectionType(
        const QString &peerId, bool secure, bool direct, const QString &streamType);

    // Peer information and displays (FfiModelPeerInfo.cpp, FfiModelDisplays.cpp).
    /// A display of "peer_info" or "sync_peer_info"; a width or height that is not an integer
    /// throws.
    static PeerInfo::Display evtToDisplay(const QJsonObject &display);
    QFuture<void> handlePeerInfo(const QJsonObject &event, const QString &peerId, bool isCache);
    void handleSyncPeerInfo(
        const QJsonObject &event, const QUuid &sessionId, const QString &peerId);
    void handlePlatformAdditions(const QJsonObject &event);
    void handleSwitchDisplay(
        const QJsonObject &event, const QUuid &sessionId, const QString &peerId);
    /// The supported resolutions (a JSON list, or an object holding one under "resolutions"),
    /// largest first; a text that is neither keeps the old list.
    void handleResolutions(const QString &text);
    void handleFollowCurrentDisplay(
        const QJsonObject &event, const QUuid &sessionId, const QString &peerId);
    void handleMultipleWindowsSession(const QJsonObject &event, const QUuid &sessionId);
    /// Spreads the peer's displays over the local screens when the session asks for it.
    QFuture<void> tryUseAllMyDisplaysForTheRemoteSession(const QString &peerId);

    /// Applies the displays in view: cursor origin, view, and the sizes the core is told.
    QFuture<void> updateCurDisplay(const QUuid &sessionId, bool updateCursorPos = false);
    /// Records `display` as the one the session shows, and applies it.
    void switchToNewDisplay(
        int display, const QUuid &sessionId, const QString &peerId, bool updateCursorPos = false);
    /// The rectangle of the displays in view; of all displays (in scaled sizes).
    std::optional<QRect> displaysRect() const;
    std::optional<QRect> globalDisplaysRect() const;
    std::optional<QRect> getDisplaysRect(
        const QList<PeerInfo::Display> &displays, bool useDisplayScale) const;
    bool isOriginalResolution() const;
    bool isOriginalResolutionSet() const;
    bool isVirtualDisplayResolution() const;

    // Privacy and session toggles (FfiModelToggles.cpp).
    QFuture<void> updatePrivacyMode(const QUuid &sessionId, const QString &peerId);
    void updateBlockInputState(const QJsonObject &event, const QString &peerId);
    /// Picks the session's keyboard mode: under the application's own input source "map" (else
    /// "legacy"), otherwise the core's current mode when the peer supports it, else the first
    /// supported of "map", "translate", "legacy".
    QFuture<void> checkDesktopKeyboardMode();
    /// "sync_peer_option"; a "view-only" whose "v" is not a bool throws.
    void handleSyncPeerOption(const QJsonObject &event, const QString &peerId);
    QFuture<void> onUrlSchemeReceived(const QJsonObject &event);
    void handlePortableServiceRunning(const QJsonObject &event);
    void handleUseTextureRender(const QJsonObject &event, const QUuid &sessionId);

    // Screenshots and printer requests.
    void handlePrinterRequest(const QJsonObject &event, const QUuid &sessionId);
    void handleScreenshot(const QJsonObject &event, const QUuid &sessionId);

Q_SIGNALS:
    /// Anything the views show changed.
    void changed();
    void currentDisplayChanged(int display);
    /// The peer reported its displays (again).
    void peerInfoChanged();
    void waitForImageDialogShowChanged(bool show);
    void waitForFirstImageChanged(bool wait);

private:
    /// The steps of peer information once the touch mode is known.
    QFuture<void> afterTouchMode(
        const QJsonObject &event, const QString &peerId, bool isCache, int reported, ConnType kind);
    void updateSessionWidthHeight(const QUuid &sessionId);
    void onWaitForImageTimeout();
    /// Sets the peer's shown display in this window's shared state, if it has one.
    void setCurrentDisplayState(const QString &peerId, int display);
    /// The displays of a "displays" text; a text that is no JSON list throws.
    static QList<PeerInfo::Display> displaysOf(const QString &text);

    ModelContext &m_context;

    CachedPeerData m_cachedPeerData;
    PeerInfo m_pi;
    std::optional<int> m_lastSelectedDisplay;
    std::optional<int> m_pendingRestoreDisplay;
    Timer *m_pendingRestoreTimer;
    std::optional<QRect> m_rect;
    std::optional<bool> m_secure;
    std::optional<bool> m_direct;
    bool m_touchMode = false;
    SessionReconnect *m_reconnect;
    SessionMessageBoxes *m_messageBoxes;
    SessionPermissions *m_permissions;
    bool m_viewOnly = false;
    bool m_showMyCursor = false;
    QPointer<FFI> m_ffi;
    QUuid m_sessionId;
    bool m_waitForImageDialogShow = true;
    Timer *m_waitForImageTimer;
    bool m_waitForFirstImage = true;
    bool m_textureRenderSwitching = false;
    Timer *m_screenshotTimer;
};
