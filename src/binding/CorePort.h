/// A numbered mailbox on a window's event loop for the messages the core posts to it. The core
/// posts from any thread through PortHub::post; the port delivers on its own thread, one message
/// at a time, in posting order. Deleting or closing a port makes further posts fail.
#pragma once

#include "binding/WireValue.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <deque>
#include <functional>

/// One message as it arrived: its value, or why it could not be read.
struct PortMessage {
    WireValue value;
    QString readError; ///< non-empty when the posted record could not be read
};

class CorePort : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        OneShot, ///< closes on its first message and deletes itself after delivering it
        Stream,  ///< open until closed
    };
    using Handler = std::function<void(const PortMessage &)>;

    CorePort(Mode mode, QByteArray label, Handler handler, QObject *parent);
    ~CorePort() override;

    qint64 number() const { return m_number; }
    Mode mode() const { return m_mode; }
    /// A name for debugging, e.g. the operation of a stream.
    const QByteArray &label() const { return m_label; }

    /// Refuses further posts and drops messages not yet delivered.
    void close();
    bool isClosed() const { return m_closed; }

private:
    friend class PortHub;
    /// Called by PortHub under its lock, on the posting thread.
    void enqueue(PortMessage message);
    void drain();

    const Mode m_mode;
    const QByteArray m_label;
    Handler m_handler;
    qint64 m_number = 0;
    bool m_closed = false; // written on the port's thread only

    QMutex m_mutex;
    std::deque<PortMessage> m_pending; // guarded by m_mutex
    bool m_drainScheduled = false;     // guarded by m_mutex
};
