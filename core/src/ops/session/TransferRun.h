/// Carries out one transfer job between this machine and the demo peer's file system, on the
/// calling thread: lists the job's files, asks before overwriting one, copies each with progress
/// (into a ".part" file renamed at the end, so a cancelled copy leaves nothing half written; its
/// name is shortened where the suffix would make it too long) and
/// posts the job's events: "update_folder_files", "override_file_confirm", "job_progress",
/// "job_done" and "job_error". Files are opened and made through their open folders (see
/// FolderWalk.h); the names a folder's files arrive under are refused when absolute or holding
/// "..", so a download never lands outside its destination.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "FolderWalk.h"

namespace quorvane::core {

class DemoFileSystem;
class EventChannel;

struct TransferRequest {
    int32_t id = 0;
    std::string path; ///< the source, as the application named it (wire text)
    std::string to; ///< the destination
    int32_t fileNum = 0; ///< the first file to send
    bool includeHidden = false;
    bool isRemote = false; ///< the source is the peer's: a download
};

class TransferRun
{
public:
    struct Hooks {
        std::function<bool()> cancelled;
        /// Waits for the answer to the overwrite question of a file: true overwrites, false
        /// skips, nothing when the job was cancelled meanwhile.
        std::function<std::optional<bool>(int32_t fileNum)> askOverwrite;
        /// The job starts on file `fileNum` (where a later session would take it up).
        std::function<void(int32_t fileNum)> reached;
    };

    TransferRun(const TransferRequest &request, const DemoFileSystem &files, EventChannel &events,
        Hooks hooks);
    void run();

    /// A relative name a folder's file may arrive under: not empty, not absolute, no ".." part.
    static bool isSafeRelativeName(const std::string &relative);

private:
    enum class Outcome { Copied, Skipped, Stopped };

    void sendFolder(const Place &folder);
    /// The destination of a file, by its path below the source ("" for a single file).
    Walked targetOf(const std::string &relative, const std::string &shown) const;
    Outcome transfer(int32_t fileNum, int source, const Place &target, const std::string &shown);
    bool copy(int32_t fileNum, int source, const Place &target, const std::string &shown,
        std::string &error);
    void postProgress(int32_t fileNum, bool force);
    void postError(int32_t fileNum, const std::string &error);
    std::string speed() const;

    const TransferRequest &m_request;
    const DemoFileSystem &m_files;
    EventChannel &m_events;
    Hooks m_hooks;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastProgress;
    uint64_t m_finished = 0; ///< bytes of the whole job
};

} // namespace quorvane::core
