/// Carries out one transfer job between this machine and the demo peer's file system, on the
/// calling thread: lists the job's files, asks before overwriting one, copies each with progress
/// (into a ".part" file renamed at the end, so a cancelled copy leaves nothing half written) and
/// posts the job's events: "update_folder_files", "override_file_confirm", "job_progress",
/// "job_done" and "job_error".
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorvane::core {

class DemoFileSystem;
class EventChannel;

struct TransferRequest {
    int32_t id = 0;
    std::string path; ///< the source, as the application named it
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
    };

    TransferRun(const TransferRequest &request, const DemoFileSystem &files, EventChannel &events,
        Hooks hooks);
    void run();

private:
    struct Target {
        std::filesystem::path path;
        std::string shown; ///< as the user sees it in the destination pane
    };
    enum class Outcome { Copied, Skipped, Stopped };

    /// The destination of a file, by its path below the source ("" for a single file).
    std::optional<Target> targetOf(const std::string &relative, std::string &error) const;
    Outcome transfer(int32_t fileNum, const std::filesystem::path &source, const Target &target);
    bool copy(int32_t fileNum, const std::filesystem::path &source,
        const std::filesystem::path &target, std::string &error);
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
