/// The model of a session's state: the peer's information, which display the session shows and
/// which one the user chose, and the dispatcher of the session's core events.
#pragma once

#include "models/session/PeerInfo.h"

#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

class FFI;
class WindowContext;

class FfiModel : public QObject
{
    Q_OBJECT

public:
    FfiModel(WindowContext &context, FFI &ffi);

    /// Makes this session's event dispatcher the fallback of app-wide events that no handler
    /// takes; the latest installation in a window wins.
    void updateEventListener(const QUuid &sessionId, const QString &peerId);

    PeerInfo &peerInfo() { return m_peerInfo; }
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

Q_SIGNALS:
    void currentDisplayChanged(int display);

private:
    WindowContext &m_context;
    QPointer<FFI> m_ffi;
    PeerInfo m_peerInfo;
    std::optional<int> m_selectedDisplay;
    std::optional<int> m_pendingDisplayRestore;
    QTimer m_displayRestoreTimer;
};
