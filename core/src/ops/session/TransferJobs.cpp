/*
 * Queues transfer jobs and carries them out in order on one worker thread, which the first send()
 * starts. run() takes a job from the queue and hands it to a TransferRun, whose hooks call back
 * into cancelled() and askOverwrite() here. Callers and worker share their state under one mutex,
 * and one condition variable wakes both the idle worker and a job waiting for an overwrite answer.
 * stop() is final: a request sent after it is dropped.
 */
#include "TransferJobs.h"

#include "CoreLog.h"
#include "JobEvents.h"

namespace quorvane::core {

TransferJobs::TransferJobs(const DemoFileSystem &files, EventChannel &events)
    : m_files(files)
    , m_events(events)
{
}

TransferJobs::~TransferJobs()
{
    stop();
}

void TransferJobs::send(TransferRequest request)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_queue.push_back(std::move(request));
        // Checked and started under the lock, so two first calls at once cannot both start a
        // thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { runLogged("the transfer jobs", [this] { run(); }); });
    }
    m_wake.notify_all();
}

void TransferJobs::addPaused(TransferRequest request)
{
    std::lock_guard lock(m_mutex);
    m_paused[request.id] = std::move(request);
}

bool TransferJobs::resume(int32_t id)
{
    TransferRequest request;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_paused.find(id);
        if (it == m_paused.end())
            return false;
        request = std::move(it->second);
        m_paused.erase(it);
    }
    // The lock is released by now: send() takes the same mutex, which is not recursive.
    send(std::move(request));
    return true;
}

void TransferJobs::cancel(int32_t id)
{
    {
        std::lock_guard lock(m_mutex);
        m_paused.erase(id);
        std::erase_if(m_queue, [id](const TransferRequest &r) { return r.id == id; });
        // A running job cannot be taken back from the worker. It sees this flag at its next
        // cancelled() call, or at once when it waits in askOverwrite().
        if (m_running == id)
            m_cancelRunning = true;
    }
    m_wake.notify_all();
}

void TransferJobs::answerOverwrite(int32_t id, int32_t fileNum, bool overwrite, bool remember)
{
    {
        std::lock_guard lock(m_mutex);
        m_answers[{id, fileNum}] = overwrite;
        if (remember)
            m_remembered[id] = overwrite;
    }
    m_wake.notify_all();
}

void TransferJobs::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            // Collected before the queue is cleared below, in the order running, queued, paused.
            // The m_stopping test keeps a second call, such as the destructor's after an explicit
            // stop(), from adding jobs twice.
            if (m_running)
                m_interrupted.push_back(m_runningRequest);
            m_interrupted.insert(m_interrupted.end(), m_queue.begin(), m_queue.end());
            for (const auto &paused : m_paused)
                m_interrupted.push_back(paused.second);
        }
        m_stopping = true;
        m_cancelRunning = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Joined without the lock, because the worker needs the mutex to notice the stop and finish.
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<TransferRequest> TransferJobs::interrupted() const
{
    std::lock_guard lock(m_mutex);
    return m_interrupted;
}

bool TransferJobs::cancelled(int32_t id) const
{
    std::lock_guard lock(m_mutex);
    return m_running != id || m_cancelRunning || m_stopping;
}

std::optional<bool> TransferJobs::askOverwrite(int32_t id, int32_t fileNum)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_running != id || m_cancelRunning || m_stopping)
            return std::nullopt;
        // An answer for this very file goes before the remembered one and is used up. After
        // answerOverwrite(7, 0, true, true), file 0 of job 7 takes the direct answer and its later
        // files take the remembered one.
        if (auto it = m_answers.find({id, fileNum}); it != m_answers.end()) {
            const bool overwrite = it->second;
            m_answers.erase(it);
            return overwrite;
        }
        if (auto it = m_remembered.find(id); it != m_remembered.end())
            return it->second;
        m_wake.wait(lock);
    }
}

void TransferJobs::run()
{
    for (;;) {
        TransferRequest request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = request.id;
            // A separate copy, since the job reads its own request without the lock while the
            // fileNum here moves on under it.
            m_runningRequest = request;
            m_cancelRunning = false;
        }
        const int32_t id = request.id;
        // NB: this thread has no caller: whatever a job throws ends the job, never the program.
        try {
            TransferRun(request, m_files, m_events,
                {[this, id] { return cancelled(id); },
                    [this, id](int32_t fileNum) { return askOverwrite(id, fileNum); },
                    [this](int32_t fileNum) {
                        std::lock_guard lock(m_mutex);
                        m_runningRequest.fileNum = fileNum;
                    }})
                .run();
        } catch (const std::exception &error) {
            runLogged("reporting a failed transfer",
                [&] { m_events.postEvent(jobError(id, 0, error.what())); });
        }
        std::lock_guard lock(m_mutex);
        m_running.reset();
        // Answers end with their job, so a later job with the same id asks afresh.
        m_remembered.erase(id);
        std::erase_if(m_answers, [id](const auto &answer) { return answer.first.first == id; });
    }
}

} // namespace quorvane::core
