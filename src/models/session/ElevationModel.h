/// Whether the toolbar may offer to ask the peer for elevation: a Windows peer without the
/// secure attention sequence, on which no portable service runs yet. Reset by every peer
/// information. Owned by the session object. GUI thread.
#pragma once

#include <QObject>
#include <QString>

class ElevationModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool running() const { return m_running; }
    void setRunning(bool running);
    bool canElevate() const { return m_canElevate; }
    /// The toolbar's rule for "Request Elevation".
    bool showRequestElevation(bool keyboardPermission) const
    {
        return keyboardPermission && m_canElevate && !m_running;
    }

    /// New peer information: the offer follows its platform and secure attention sequence;
    /// nothing runs yet. Notifies nothing (peer information redraws the toolbar anyway).
    void onPeerInfo(const QString &platform, bool sasEnabled);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    bool m_running = false;
    bool m_canElevate = false;
};
