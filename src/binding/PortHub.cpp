#include "PortHub.h"

#include "binding/CoreErrors.h"
#include "binding/CorePort.h"
#include "binding/CoreValueReader.h"

PortHub &PortHub::instance()
{
    static PortHub *hub = new PortHub; // never destroyed, see the class comment
    return *hub;
}

bool PortHub::post(int64_t port, CoreValue *message) noexcept
{
    return instance().deliver(port, message);
}

bool PortHub::deliver(int64_t number, const CoreValue *message)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_ports.constFind(number);
    if (it == m_ports.cend())
        return false;
    CorePort *port = it.value();
    PortMessage received;
    try {
        received.value = readCoreValue(message, ExternalDataPolicy::CopyAndRelease);
    } catch (const std::exception &error) {
        received.readError = QString::fromUtf8(error.what());
    } catch (...) {
        received.readError = QStringLiteral("unreadable message");
    }
    // A one-shot port refuses every post after the first.
    if (port->mode() == CorePort::Mode::OneShot)
        m_ports.erase(it);
    port->enqueue(std::move(received));
    return true;
}

qint64 PortHub::add(CorePort *port)
{
    QMutexLocker locker(&m_mutex);
    const qint64 number = m_nextNumber++;
    m_ports.insert(number, port);
    return number;
}

void PortHub::remove(qint64 number)
{
    QMutexLocker locker(&m_mutex);
    m_ports.remove(number);
}

int PortHub::openPortCount()
{
    QMutexLocker locker(&m_mutex);
    return int(m_ports.size());
}
