/// The model of a session's state: the peer's information, which display the session shows and
/// which one the user chose, and the dispatcher of the session's core events. Owned by the
/// session's FFI.
#pragma once

#include "models/session/PeerInfo.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

class FFI;
class ModelContext;
class Timer;

class FfiModel : public QObject
{
    Q_OBJECT

public:
    FfiModel(ModelContext &context, FFI &ffi);

    /// Makes this session's event dispatcher the fallback of app-wide events that no handler
    /// takes; the latest installation in a window wins.
    void updateEventListener(const QUuid &sessionId, const QString &peerId);

    PeerInfo &peerInfo() { return m_peerInfo; }
    /// The size of a display's frames; of the merged picture for -1. Empty when unknown.
    QSize displaySize(int display) const;

    /// Handles one named event of the session's own stream.
    void handleSessionEvent(const QJsonObject &event);
    /// The display the session shows (-1: all of them).
    int currentDisplay() const { return m_peerInfo.currentDisplay; }

    /// The display the user chose last, if any.
    std::optional<int> selectedDisplay() const { return m_selectedDisplay; }
    void setSelectedDisplay(std::optional<int> display) { m_selectedDisplay = display; }
    /// A display to go back to once the peer reports it again, on a timer.
    std::optional<int> pendingDisplayRestore() const { return m_pendingDisplayRestore; }
    void restoreDisplayLater(int display, std::chrono::milliseconds wait);
    void cancelPendingDisplayRestore();

    /// Records the display as the peer's current display and the one the session shows.
    void switchToNewDisplay(int display, const QUuid &sessionId, const QString &peerId,
                            bool updateCursorPos = false);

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
    const QJsonObject &lastCursorId() const { return m_lastCursorId; }

Q_SIGNALS:
    void currentDisplayChanged(int display);
    /// The peer reported its displays (again).
    void peerInfoChanged();

private:
    void handlePeerInfo(const QJsonObject &event);
    void handleSwitchDisplay(const QJsonObject &event);

    ModelContext &m_context;
    QPointer<FFI> m_ffi;
    PeerInfo m_peerInfo;
    std::optional<int> m_selectedDisplay;
    std::optional<int> m_pendingDisplayRestore;
    Timer *m_displayRestoreTimer;
    QJsonObject m_lastCursorId;
};
