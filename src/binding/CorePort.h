/// A numbered mailbox on a window's event loop for the messages the core posts to it: the port
/// of a stream. The core posts from any thread through PortHub::post; the port copies each
/// record into its queue there and delivers on its own thread, in posting order, everything
/// that arrived since the last delivery at once. Deleting or closing a port makes further posts
/// fail.
#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include "binding/CoreValueReader.h"
#include "binding/PortHub.h"

class CorePort : public QObject, private PortReceiver
{
    Q_OBJECT

public:
    enum class Mode {
        OneShot, ///< closes on its first message and deletes itself after delivering it
        Stream, ///< open until closed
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

protected:
    bool event(QEvent *event) override;

private:
    /// On the posting thread: copy the record into the queue, and ask for a delivery unless
    /// one is pending.
    void receive(const CoreValue *record) override;
    void deliverQueued();

    const Mode m_mode;
    const QByteArray m_label;
    Handler m_handler;
    qint64 m_number = 0;
    bool m_closed = false; // written on the port's thread only
    bool m_delivering = false; // on the port's thread only

    QMutex m_mutex;
    CoreValueCopies m_queued; // guarded by m_mutex
    bool m_deliveryScheduled = false; // guarded by m_mutex
    CoreValueCopies m_spare; // the port's thread only: an empty buffer to reuse
    /// The batch a turn left unfinished when its time was up, and where it stopped; the port's
    /// thread only.
    CoreValueCopies m_unfinished;
    std::size_t m_unfinishedAt = 0;
};
