/*
 * Runs posted jobs one at a time, in order, on a thread of its own. m_busy, guarded by m_mutex,
 * holds the next job back until run() or finishHere() clears it.
 */
#include "SerialWorker.h"

#include "CoreLog.h"

namespace quorvane::core {

SerialWorker::SerialWorker()
    : m_thread([this] { run(); })
{
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::finishHere()
{
    // NB: notify under the lock: once the worker sees it idle, a retiring worker may go away.
    std::lock_guard lock(m_mutex);
    m_busy = false;
    if (!m_jobs.empty() || m_stopping)
        m_wake.notify_one();
}

void SerialWorker::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_busy && (m_stopping || !m_jobs.empty()); });
            // Stopping alone does not end the loop: jobs still queued run first, so the destructor
            // waits for them.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
        }
        // Runs without the lock, so a job may itself call post().
        runLogged("a job of the core's worker", job);
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }
}

} // namespace quorvane::core
