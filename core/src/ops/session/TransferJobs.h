/// A session's file transfer jobs: queued, carried out one at a time on a thread of their own
/// (started with the first job), cancelled, paused and resumed, and the answers to their
/// overwrite questions. Owned by the Session; stop() ends the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "TransferRun.h"

namespace quorvane::core {

class TransferJobs
{
public:
    TransferJobs(const DemoFileSystem &files, EventChannel &events);
    ~TransferJobs(); ///< stop()
    TransferJobs(const TransferJobs &) = delete;
    TransferJobs &operator=(const TransferJobs &) = delete;

    /// Queues a job that starts when the ones before it are done.
    void send(TransferRequest request);
    /// Keeps a job that waits for resume().
    void addPaused(TransferRequest request);
    /// False when no paused job has that id.
    bool resume(int32_t id);
    /// Drops a waiting job or stops the running one (its partial file is removed).
    void cancel(int32_t id);
    /// The user's answer to an overwrite question; `remember` applies it to the job's later
    /// questions too.
    void answerOverwrite(int32_t id, int32_t fileNum, bool overwrite, bool remember);
    /// Ends the thread; the jobs left unfinished are kept for interrupted().
    void stop();
    /// The running (from the file it was on), queued and paused jobs that stop() cut short.
    std::vector<TransferRequest> interrupted() const;

private:
    void run();
    bool cancelled(int32_t id) const;
    std::optional<bool> askOverwrite(int32_t id, int32_t fileNum);

    const DemoFileSystem &m_files;
    EventChannel &m_events;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<TransferRequest> m_queue; // guarded by m_mutex
    std::map<int32_t, TransferRequest> m_paused; // guarded by m_mutex
    std::optional<int32_t> m_running; // guarded by m_mutex
    TransferRequest m_runningRequest; // guarded by m_mutex; its fileNum follows the job
    std::vector<TransferRequest> m_interrupted; // guarded by m_mutex
    bool m_cancelRunning = false; // guarded by m_mutex
    std::map<std::pair<int32_t, int32_t>, bool> m_answers; // guarded by m_mutex
    std::map<int32_t, bool> m_remembered; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace quorvane::core
