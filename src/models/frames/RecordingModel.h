/// Whether the session's screen is being recorded, and the toolbar's way to start or stop it.
/// The state follows the core's "record_status" events, never the request. Owned by the
/// session object, which it refers back to without keeping it alive. GUI thread.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

class FFI;

class RecordingModel : public QObject
{
    Q_OBJECT

public:
    explicit RecordingModel(FFI &parent);

    bool recording() const { return m_recording; }
    /// What the core reports ("record_status", or its answer when a page starts).
    void updateStatus(bool recording);
    /// Asks the core to start (after a refresh of the shown video, so the recording begins
    /// with a whole picture) or to stop. Nothing without a session id or peer information.
    QFuture<void> toggle();

Q_SIGNALS:
    void recordingChanged(bool recording);

private:
    QPointer<FFI> m_parent;
    bool m_recording = false;
};
