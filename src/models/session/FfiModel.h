/// The state of one session as the core reports it: what the peer said about itself and its
/// displays, the permissions it grants, the connection's kind, the waiting-for-image and
/// reconnect state, and the session event dispatcher that keeps all of it current. Owned by the
/// session's FFI, which it refers back to without keeping it alive. GUI thread.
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
#include "models/session/PeerInfo.h"

class FFI;
class ModelContext;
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

    explicit FfiModel(FFI &parent);

    /// The session object; null once it is gone.
    FFI *ffi() const { return m_ffi; }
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

    const Permissions &permissions() const { return m_cachedPeerData.permissions; }
    /// True unless the peer took the keyboard (control) permission away.
    bool keyboard() const
    {
        return m_cachedPeerData.permissions.value(QStringLiteral("keyboard"), true);
    }
    /// Empties the permission map: every permission counts as granted again.
    void clearPermissions() { m_cachedPeerData.permissions.clear(); }
    /// Replaces the permission map's entries with `permissions`.
    void setPermissions(const Permissions &permissions);

    std::optional<bool> secure() const { return m_secure; }
    std::optional<bool> direct() const { return m_direct; }
    bool touchMode() const { return m_touchMode; }
    bool viewOnly() const { return m_viewOnly; }
    bool showMyCursor() const { return m_showMyCursor; }
    bool isPeerAndroid() const { return m_pi.platform == QStringLiteral("Android"); }
    bool isPeerLinux() const { return m_pi.platform == QStringLiteral("Linux"); }

    Timer &reconnectTimer() { return *m_reconnectTimer; }
    Timer &restartReconnectTimer() { return *m_restartReconnectTimer; }
    /// Seconds until the next automatic reconnect.
    int reconnectTimeout() const { return m_reconnectTimeout; }
    void setReconnectTimeout(int seconds) { m_reconnectTimeout = seconds; }
    /// When the first "offline" error of the current retry series came (the window's clock).
    std::optional<std::chrono::milliseconds> offlineSince() const { return m_offlineSince; }
    void setOfflineSince(std::optional<std::chrono::milliseconds> since) { m_offlineSince = since; }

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
    void handleCursorData(const QString &id, qint64 hotx, qint64 hoty, qint64 width,
                          qint64 height, const QByteArray &colors);
    /// A "cursor_id" event, or the id a moved tab was handed: the cursor model's current id.
    void updateLastCursorId(const QJsonObject &event);
    /// Then: remembers the event for a tab move and shows that cursor.
    void handleCursorId(const QJsonObject &event);
    /// The last "cursor_id" event, or {"id": the id of the last cursor image}.
    const QJsonObject &lastCursorId() const { return m_cachedPeerData.lastCursorId; }

    /// Records `display` as the one the session shows.
    void switchToNewDisplay(
        int display, const QUuid &sessionId, const QString &peerId, bool updateCursorPos = false);

    // Message boxes and connection status.
    QFuture<void> handleMsgBox(const QJsonObject &event, const QUuid &sessionId);
    void handleToast(const QJsonObject &event);
    void cancelMsgBox(const QJsonObject &event, const QUuid &sessionId);
    void setConnectionType(
        const QString &peerId, bool secure, bool direct, const QString &streamType);
    void resetRestartReconnectState();

    // Peer information and displays.
    QFuture<void> handlePeerInfo(const QJsonObject &event, const QString &peerId, bool isCache);
    void handleSyncPeerInfo(
        const QJsonObject &event, const QUuid &sessionId, const QString &peerId);
    void handlePlatformAdditions(const QJsonObject &event);
    void handleSwitchDisplay(
        const QJsonObject &event, const QUuid &sessionId, const QString &peerId);
    void handleFollowCurrentDisplay(
        const QJsonObject &event, const QUuid &sessionId, const QString &peerId);
    void handleMultipleWindowsSession(const QJsonObject &event, const QUuid &sessionId);

    // Permissions, privacy and session toggles.
    void updatePermission(const QJsonObject &event, const QString &peerId);
    QFuture<void> updatePrivacyMode(const QUuid &sessionId, const QString &peerId);
    void updateBlockInputState(const QJsonObject &event, const QString &peerId);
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
    Timer *m_reconnectTimer;
    Timer *m_restartReconnectTimer;
    int m_reconnectTimeout = 1;
    std::optional<std::chrono::milliseconds> m_offlineSince;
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
