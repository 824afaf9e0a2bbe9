/// The process-wide routing of port numbers to their CorePort, and the host post function the
/// core calls. The post function carries no user data, so the hub is the one process-wide
/// object it can reach; it is made on first use and never destroyed, so a core thread that
/// posts while the process shuts down still finds it.
#pragma once

#include "QuorvaneAbi.h"

#include <QHash>
#include <QMutex>

class CorePort;

class PortHub
{
public:
    static PortHub &instance();

    /// The host post function handed to the core: queues the message on the port and answers
    /// true, or answers false for an unknown or closed port. Safe from any thread.
    static bool post(int64_t port, CoreValue *message) noexcept;

    qint64 add(CorePort *port);
    void remove(qint64 number);

    /// Number of open ports; for tests and leak checks.
    int openPortCount();

private:
    PortHub() = default;
    bool deliver(int64_t number, const CoreValue *message);

    QMutex m_mutex;
    QHash<qint64, CorePort *> m_ports; // guarded by m_mutex
    qint64 m_nextNumber = 1;           // guarded by m_mutex
};
