#include "CorePort.h"

#include "binding/PortHub.h"

#include <QPointer>

CorePort::CorePort(Mode mode, QByteArray label, Handler handler, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_label(std::move(label))
    , m_handler(std::move(handler))
{
    m_number = PortHub::instance().add(this);
}

CorePort::~CorePort()
{
    // After this returns no core thread can reach us; events already posted to this object are
    // discarded by QObject's destructor.
    PortHub::instance().remove(m_number);
}

void CorePort::close()
{
    if (m_closed)
        return;
    m_closed = true;
    PortHub::instance().remove(m_number);
    QMutexLocker locker(&m_mutex);
    m_pending.clear();
}

void CorePort::enqueue(PortMessage message)
{
    QMutexLocker locker(&m_mutex);
    m_pending.push_back(std::move(message));
    if (!m_drainScheduled) {
        m_drainScheduled = true;
        QMetaObject::invokeMethod(this, &CorePort::drain, Qt::QueuedConnection);
    }
}

void CorePort::drain()
{
    QPointer<CorePort> self(this);
    while (self) {
        PortMessage message;
        {
            QMutexLocker locker(&m_mutex);
            if (m_pending.empty()) {
                m_drainScheduled = false;
                return;
            }
            message = std::move(m_pending.front());
            m_pending.pop_front();
        }
        if (m_closed && m_mode == Mode::Stream)
            continue;
        m_handler(message);
        if (self && m_mode == Mode::OneShot) {
            m_closed = true;
            deleteLater();
            return;
        }
    }
}
