#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "CoreLog.h"

namespace quorvane::core {

/// A thread that runs its jobs one at a time, in the order they were queued. A quick job may also
/// run on the caller's thread when the worker has nothing queued or running, which keeps the
/// order: the worker starts its next job only after it. What a job throws is logged, on either
/// thread: it never reaches the worker's loop or the caller.
class SerialWorker
{
public:
    SerialWorker();
    ~SerialWorker(); ///< finishes the queued jobs, then joins

    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> job);
    /// Runs `job` here and now when the worker is idle and answers true; else answers false
    /// and runs nothing (the caller then posts it).
    template <class Job> bool runHereIfIdle(Job &&job)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_busy || !m_jobs.empty())
                return false;
            m_busy = true;
        }
        struct Done {
            SerialWorker &worker;
            ~Done() { worker.finishHere(); }
        } done {*this};
        runLogged("a job run in place of the core's worker", job);
        return true;
    }

private:
    void run();
    void finishHere();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs; // guarded by m_mutex
    bool m_busy = false; // a job is running; guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace quorvane::core
