/// Reads of one kind that wait under a key (a path, a job id) for their answer. Each ends once:
/// taken out (by its answer, an error the core reports, a failed send) or by its time-out, on
/// the window's clock, which fails it with the time-out's text. `Read` holds the pending
/// `result` and its `timer`, and may hold a `done` signal that finishes when it is taken out.
/// Part of the FileFetcher; GUI thread.
#pragma once

#include <chrono>
#include <memory>

#include <QHash>
#include <QPromise>
#include <QString>

#include "common/Clock.h"
#include "models/files/FileReadError.h"

template <class Key, class Read> class PendingReads
{
public:
    PendingReads(Clock &clock, QObject *owner)
        : m_clock(clock)
        , m_owner(owner)
    {
    }

    bool contains(const Key &key) const { return m_reads.contains(key); }
    std::shared_ptr<Read> value(const Key &key) const { return m_reads.value(key); }
    const QHash<Key, std::shared_ptr<Read>> &reads() const { return m_reads; }

    /// Registers `read` under `key`, its result started and its time-out running.
    void add(const Key &key, const std::shared_ptr<Read> &read, std::chrono::milliseconds timeout,
        const QString &timeoutText)
    {
        read->result.start();
        read->timer = new Timer(m_clock, m_owner);
        read->timer->setSingleShot(true);
        read->timer->setInterval(timeout);
        QObject::connect(read->timer, &Timer::timeout, m_owner,
            [this, key, weak = std::weak_ptr<Read>(read), timeoutText] {
                const std::shared_ptr<Read> pending = weak.lock();
                if (pending && takeIf(key, pending)) {
                    pending->result.setException(
                        std::make_exception_ptr(FileReadError(timeoutText)));
                    pending->result.finish();
                }
            });
        read->timer->start();
        m_reads.insert(key, read);
    }

    std::shared_ptr<Read> take(const Key &key)
    {
        std::shared_ptr<Read> read = m_reads.take(key);
        if (!read)
            return read;
        if (read->timer) {
            read->timer->stop();
            read->timer->deleteLater();
            read->timer = nullptr;
        }
        // A read others wait to end (one of the other hidden flag) tells them it did.
        if constexpr (requires { read->done.finish(); })
            read->done.finish();
        return read;
    }

    /// Takes `read` out when it is still the one registered under `key`.
    bool takeIf(const Key &key, const std::shared_ptr<Read> &read)
    {
        if (!read || m_reads.value(key) != read)
            return false;
        take(key);
        return true;
    }

    /// The time-out of the read under `key` starts again.
    void restart(const Key &key)
    {
        if (const std::shared_ptr<Read> read = m_reads.value(key); read && read->timer)
            read->timer->start();
    }

private:
    Clock &m_clock;
    QObject *m_owner;
    QHash<Key, std::shared_ptr<Read>> m_reads;
};
