/// The demo visitor's file work on this machine, as a connected client of the connection manager
/// would do it, with the "cm_file_transfer_log" records the core posts to the window:
///   cmTransfer   {"id": <connection>, "direction": "send" | "receive", "path", "to"}
///                copies a file or a folder. "send": from the visitor's own side (`path`, any
///                path of this machine standing in for the visitor's) into this machine's shared
///                folder (`to` below it, its root when absent). "receive": from the shared folder
///                (`path` below it) into the visitor's folder `to`. Answers {"job"} at once; the
///                copy runs on a thread of its own and posts the job's record as it goes
///                (progress at most every 100 ms, then done, cancelled or the error).
///   cmCancelTransfer {"job"}: the copy stops at its next chunk and reports itself cancelled.
///   cmFileAction {"id", "action": "remove" | "create_dir" | "rename", "path", "newName"}
///                acts on the shared folder and posts the record: a folder is removed file by
///                file, each file with its own record, then the folder itself.
/// The shared folder is the setting "cm-demo-files-dir" (default "<data dir>/cm-demo-files");
/// "cm-demo-files-rate" (bytes per second) makes the copies as slow as over such a link.
/// Inside it nothing follows a link or leaves it ("..", links refused, see DemoFileSystem.h);
/// links on the visitor's side are skipped, never followed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace quorvane::core {

class Core;
struct CmState;

/// The running copies: they stop and are joined when the family goes.
class CmFileJobs
{
public:
    CmFileJobs() = default;
    CmFileJobs(const CmFileJobs &) = delete;
    CmFileJobs &operator=(const CmFileJobs &) = delete;
    ~CmFileJobs();

    int32_t nextJob() { return m_nextJob++; }
    void start(std::function<void()> work);
    void cancel(int32_t job);
    /// Whether the job was cancelled (or everything stops).
    bool cancelled(int32_t job) const;
    bool stopping() const { return m_stopping; }

private:
    std::atomic<int32_t> m_nextJob {1};
    std::atomic<bool> m_stopping {false};
    mutable std::mutex m_mutex;
    std::set<int32_t> m_cancelled; // guarded by m_mutex
    std::vector<std::thread> m_threads; // guarded by m_mutex
};

void registerCmFileVisitor(Core &core, const std::shared_ptr<CmState> &state);

} // namespace quorvane::core
