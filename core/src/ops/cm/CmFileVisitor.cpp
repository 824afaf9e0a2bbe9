/*
 * Plays a visitor's file work: copies between the visitor's plain paths and the shared folder, and
 * removing, making and renaming inside that folder. A transfer is checked on the calling thread,
 * then runs as a CmCopy on a thread owned by CmFileJobs; the caller gets the job number at once,
 * and progress and the ending follow as events. The other file actions finish before they answer
 * and throw their failures to the caller. Shared paths are first resolved to an open folder plus a
 * name, and the system calls then work relative to that folder.
 */
#include "CmFileVisitor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "CmFamily.h"
#include "Core.h"
#include "CoreLog.h"
#include "ops/session/DemoFileSystem.h"

namespace quorvane::core {

namespace fs = std::filesystem;

namespace {

// Cancelling and the rate are looked at once per chunk, so this also bounds what is still copied
// after a cancel.
constexpr std::size_t kCmCopyChunk = 256 * 1024;
constexpr auto kCmProgressEvery = std::chrono::milliseconds(100);

/// One entry of a tree being copied: its path below the tree ("" for a lone file).
struct CmTreeEntry {
    std::string relative;
    bool folder = false;
    uint64_t size = 0;
};

// Either side may be empty. An empty base gives "a", not "/a", which would turn a relative path
// into an absolute one.
std::string cmJoin(const std::string &base, const std::string &relative)
{
    if (relative.empty())
        return base;
    return base.empty() ? relative : base + "/" + relative;
}

// Trailing slashes are dropped first, so "/a/b//" gives "b". For "/" the result is empty, and
// cmJoin then leaves the target folder as it is.
std::string cmBaseName(const std::string &path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

/// The shared folder's place of a path, or the reason it has none.
Place cmLocate(const DemoFileSystem &files, const std::string &path, bool makeFolders = false)
{
    Walked walked = files.locate(path, makeFolders);
    if (!walked)
        throw std::runtime_error(walked.error);
    return std::move(walked.place);
}

// ---- the shared folder: every step through open folders, never through a link

void cmListFolder(int folder, const std::string &relative, std::vector<CmTreeEntry> &out)
{
    // closedir also closes the descriptor it was built on, so the listing opens its own and the
    // caller's stays open. Opening "." again, unlike dup, also gives it a read position of its
    // own.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        if (own >= 0)
            ::close(own);
        throw std::runtime_error(systemError("Cannot list", relative));
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    for (const std::string &name : names) {
        struct stat info {
        };
        // Links are not followed, so a link shows up as a link, matches neither branch below and
        // is left out, as are sockets and pipes. An entry that has vanished since it was read is
        // skipped.
        if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const std::string below = cmJoin(relative, name);
        if (S_ISREG(info.st_mode)) {
            out.push_back({below, false, uint64_t(info.st_size)});
        } else if (S_ISDIR(info.st_mode)) {
            // A folder is listed before its contents. Copying relies on this to make folders
            // before their files, and removal relies on it by walking the list backwards.
            out.push_back({below, true, 0});
            // O_NOFOLLOW matters even after the check above, because the name may have become a
            // link in between. A folder that cannot be opened stays in the list without contents.
            const UniqueFd child(::openat(
                ::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child)
                cmListFolder(child.get(), below, out);
        }
    }
    ::closedir(dir);
}

/// The tree at a path of the shared folder: a lone file, or a folder and all below it.
std::vector<CmTreeEntry> cmListShared(const DemoFileSystem &files, const std::string &path)
{
    const Place place = cmLocate(files, path);
    const auto info = statOf(place);
    if (!info)
        throw std::runtime_error("No such file or folder: " + path);
    // A lone file is one entry with an empty relative path, so joining it to the base gives the
    // base itself; cmRemove also tells a file from a folder by this.
    if (S_ISREG(info->st_mode))
        return {{"", false, uint64_t(info->st_size)}};
    if (!S_ISDIR(info->st_mode))
        throw std::runtime_error("Neither a file nor a folder: " + path);
    const UniqueFd folder = openAsFolder(place);
    if (!folder)
        throw std::runtime_error(systemError("Cannot open", path));
    std::vector<CmTreeEntry> entries;
    cmListFolder(folder.get(), "", entries);
    return entries;
}

UniqueFd cmCreateShared(const DemoFileSystem &files, const std::string &path)
{
    const Place place = cmLocate(files, path, true);
    if (place.name.empty())
        throw std::runtime_error("Not a file name: " + path);
    // An existing file is emptied and overwritten, but a link in the last place makes the open
    // fail instead of being written through.
    UniqueFd file(::openat(place.folder.get(), place.name.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file)
        throw std::runtime_error(systemError("Cannot write", path));
    return file;
}

void cmMakeSharedFolder(const DemoFileSystem &files, const std::string &path)
{
    const Place place = cmLocate(files, path, true);
    if (place.name.empty())
        return; // the shared folder itself
    // A folder that already exists is fine, so copying into it again works. EEXIST is also what a
    // file of that name gives, so the type is checked before returning.
    if (::mkdirat(place.folder.get(), place.name.c_str(), 0755) == 0 || errno == EEXIST) {
        const auto info = statOf(place);
        if (info && S_ISDIR(info->st_mode))
            return;
    }
    throw std::runtime_error(systemError("Cannot make the folder", path));
}

// ---- the visitor's own side: plain paths, links skipped

std::vector<CmTreeEntry> cmListVisitor(const fs::path &source)
{
    std::error_code error;
    // The link itself is examined, so a source that is a link is neither file nor folder here and
    // is refused.
    const fs::file_status status = fs::symlink_status(source, error);
    if (error || !fs::exists(status))
        throw std::runtime_error("No such file or folder: " + source.string());
    if (fs::is_regular_file(status))
        return {{"", false, uint64_t(fs::file_size(source))}};
    if (!fs::is_directory(status))
        throw std::runtime_error("Neither a file nor a folder: " + source.string());
    std::vector<CmTreeEntry> entries;
    // The iterator does not enter linked folders by default, and it yields a folder before what is
    // below it, the same order as cmListFolder.
    for (auto it = fs::recursive_directory_iterator(
             source, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::file_status own = it->symlink_status(error);
        const std::string relative = it->path().lexically_relative(source).generic_string();
        if (fs::is_directory(own))
            entries.push_back({relative, true, 0});
        else if (fs::is_regular_file(own))
            entries.push_back({relative, false, uint64_t(it->file_size(error))});
    }
    if (error)
        throw std::runtime_error("Cannot list " + source.string() + ": " + error.message());
    return entries;
}

UniqueFd cmCreateVisitorFile(const fs::path &path)
{
    std::error_code error;
    // A failure here is not checked by itself: without the parent folder the open below fails, and
    // that is what gets reported.
    fs::create_directories(path.parent_path(), error);
    UniqueFd file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file)
        throw std::runtime_error(systemError("Cannot write", path.string()));
    return file;
}

DemoFileSystem cmSharedFolder(Core &core)
{
    return DemoFileSystem(fs::path(core.config().text(
        "cm-demo-files-dir", (fs::path(core.config().dataDir()) / "cm-demo-files").string())));
}

/// One copy of a file or folder between the visitor and the shared folder, reporting as it goes.
class CmCopy
{
public:
    // Runs on the thread that handles the command, so a missing "path" throws to the caller and
    // not inside the job. A negative rate becomes 0, which means no limit.
    CmCopy(Core &core, CmState &state, int32_t connId, int32_t job, const nlohmann::json &request)
        : m_events(core)
        , m_jobs(state.fileJobs)
        , m_files(cmSharedFolder(core))
        , m_connId(connId)
        , m_job(job)
        , m_path(request.at("path").get<std::string>())
        , m_to(request.value("to", std::string()))
        , m_receive(request.at("direction").get<std::string>() == "receive")
        , m_bytesPerSecond(std::max(0LL, core.config().number("cm-demo-files-rate", 0)))
    {
    }

    void run()
    {
        // An exception that left a thread's function would end the process, so a failed copy is
        // turned into an event.
        try {
            copyTree();
            // Must come before the next line: cancelled is also true while stopping, and a
            // shutdown would otherwise be posted as a cancelled job.
            if (m_jobs.stopping())
                return;
            post(m_jobs.cancelled(m_job) ? Ending::cancelled : Ending::done);
        } catch (const std::exception &error) {
            m_error = error.what();
            post(Ending::failed);
        }
    }

private:
    enum class Ending { running, done, cancelled, failed };

    void copyTree()
    {
        m_started = std::chrono::steady_clock::now();
        // The whole tree is listed before the first byte is copied, so the first event already
        // carries the full size.
        const std::vector<CmTreeEntry> entries
            = m_receive ? cmListShared(m_files, m_path) : cmListVisitor(m_path);
        for (const CmTreeEntry &entry : entries)
            m_total += entry.size;
        post(Ending::running);
        // The source's own name is kept below the destination: "docs/" copied to "/tmp/in" puts
        // the entry "a/b.txt" at "/tmp/in/docs/a/b.txt".
        const std::string target = cmJoin(m_to, cmBaseName(m_path));
        for (const CmTreeEntry &entry : entries) {
            if (m_jobs.cancelled(m_job))
                return;
            const std::string to = cmJoin(target, entry.relative);
            // Folders are made as entries of their own, so empty ones are copied too.
            if (entry.folder) {
                if (m_receive)
                    fs::create_directories(to);
                else
                    cmMakeSharedFolder(m_files, to);
                continue;
            }
            const std::string from = cmJoin(m_path, entry.relative);
            const UniqueFd source = m_receive
                ? openForReading(cmLocate(m_files, from))
                : UniqueFd(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!source)
                throw std::runtime_error(systemError("Cannot read", from));
            const UniqueFd sink = m_receive ? cmCreateVisitorFile(to) : cmCreateShared(m_files, to);
            copyFile(source.get(), sink.get(), from);
        }
    }

    void copyFile(int source, int sink, const std::string &shown)
    {
        std::vector<char> buffer(kCmCopyChunk);
        for (;;) {
            if (m_jobs.cancelled(m_job))
                return;
            const ssize_t n = ::read(source, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(systemError("Cannot read", shown));
            if (n == 0)
                return;
            // write may take fewer bytes than it was given, so the loop goes on from where it
            // stopped; only then is the chunk counted.
            for (ssize_t written = 0; written < n;) {
                const ssize_t w = ::write(sink, buffer.data() + written, std::size_t(n - written));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    throw std::runtime_error(systemError("Cannot write", shown));
                written += w;
            }
            m_finished += uint64_t(n);
            keepToRate();
            const auto now = std::chrono::steady_clock::now();
            // The last post time carries over from file to file, so a tree of many small files
            // does not post once per file.
            if (now - m_lastPost >= kCmProgressEvery)
                post(Ending::running);
        }
    }

    /// With a rate set, waits until the bytes copied so far are due, as over a slow link.
    void keepToRate()
    {
        if (m_bytesPerSecond <= 0)
            return;
        // Due times count from the start of the whole copy, so one long sleep is made up for
        // later. At 524288 bytes a second, the first 262144 bytes are due after 0.5 s.
        const auto due = m_started
            + std::chrono::microseconds(
                (long long)(double(m_finished) * 1e6 / double(m_bytesPerSecond)));
        // Sleeps last at most 20 ms, so a cancel or a shutdown is noticed during a long wait.
        while (std::chrono::steady_clock::now() < due && !m_jobs.cancelled(m_job))
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                due - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
    }

    void post(Ending ending)
    {
        m_lastPost = std::chrono::steady_clock::now();
        nlohmann::ordered_json record;
        record["connId"] = m_connId;
        record["id"] = m_job;
        record["dataSource"] = m_path;
        record["isRemote"] = m_receive; // the source is this machine, remote to the visitor
        record["totalSize"] = m_total;
        record["finishedSize"] = m_finished;
        record["transferred"] = m_finished;
        // While running, both flags are false and the error is empty. A failure also leaves both
        // false and is told apart by its error text.
        record["done"] = ending == Ending::done;
        record["cancel"] = ending == Ending::cancelled;
        record["error"] = ending == Ending::failed ? m_error : std::string();
        m_events.fileLog("transfer", record);
    }

    CmEvents m_events;
    // Stays valid for the whole run, because the destructor of CmFileJobs joins the copy's thread.
    CmFileJobs &m_jobs;
    DemoFileSystem m_files;
    int32_t m_connId;
    int32_t m_job;
    std::string m_path;
    std::string m_to;
    bool m_receive;
    uint64_t m_total = 0;
    uint64_t m_finished = 0;
    std::string m_error;
    long long m_bytesPerSecond;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastPost;
};

// A client marked disconnected is still listed and so still passes.
int32_t cmKnownClient(CmState &state, const nlohmann::json &request)
{
    const int32_t id = request.at("id").get<int32_t>();
    if (!state.clients.find(id))
        throw std::invalid_argument("no demo client has the id " + std::to_string(id));
    return id;
}

/// Removes a file, or a folder with everything below it (files first, each reported), then
/// posts the removal of the path itself.
void cmRemove(Core &core, CmState &state, int32_t connId, const std::string &path)
{
    const DemoFileSystem files = cmSharedFolder(core);
    if (cmLocate(files, path).name.empty())
        throw std::invalid_argument("The shared folder itself cannot be removed");
    const CmEvents events(core);
    // Each path is located anew just before it is removed, and its event follows only on success.
    // A failure partway throws with the earlier entries already gone and reported.
    const auto removed = [&](const std::string &shown, bool folder) {
        const Place place = cmLocate(files, shown);
        if (::unlinkat(place.folder.get(), place.name.c_str(), folder ? AT_REMOVEDIR : 0) != 0)
            throw std::runtime_error(systemError("Cannot remove", shown));
        nlohmann::ordered_json record;
        record["id"] = state.fileJobs.nextJob();
        record["connId"] = connId;
        record["path"] = shown;
        record["dir"] = folder;
        events.fileLog("remove", record);
    };
    const std::vector<CmTreeEntry> entries = cmListShared(files, path);
    // An empty list means an empty folder, and a first entry with an empty path means a lone file.
    // For a folder "d" holding "a" and "a/x", the order is d/a/x, d/a, d.
    const bool isFolder = entries.empty() || entries.front().relative != "";
    // Listed parents first: backwards, everything below a folder goes before it.
    for (auto it = entries.rbegin(); it != entries.rend() && isFolder; ++it)
        removed(cmJoin(path, it->relative), it->folder);
    removed(path, isFolder);
}

nlohmann::json cmFileAction(Core &core, CmState &state, const nlohmann::json &request)
{
    const int32_t connId = cmKnownClient(state, request);
    const std::string action = request.at("action").get<std::string>();
    const std::string path = request.at("path").get<std::string>();
    if (action == "remove") {
        cmRemove(core, state, connId, path);
    } else if (action == "create_dir") {
        cmMakeSharedFolder(cmSharedFolder(core), path);
        nlohmann::ordered_json record;
        record["id"] = state.fileJobs.nextJob();
        record["connId"] = connId;
        record["path"] = path;
        record["dir"] = true;
        CmEvents(core).fileLog("create_dir", record);
    } else if (action == "rename") {
        const std::string newName = request.at("newName").get<std::string>();
        // The new name goes straight to renameat2, where a slash would move the entry to another
        // folder.
        if (!isPlainName(newName))
            throw std::invalid_argument("Not a plain name: " + newName);
        const Place place = cmLocate(cmSharedFolder(core), path);
        // With RENAME_NOREPLACE, a name already in use makes the call fail instead of replacing
        // what is there.
        if (place.name.empty()
            || ::renameat2(place.folder.get(), place.name.c_str(), place.folder.get(),
                   newName.c_str(), RENAME_NOREPLACE)
                != 0)
            throw std::runtime_error(systemError("Cannot rename", path));
        nlohmann::ordered_json record;
        record["connId"] = connId;
        record["path"] = path;
        record["newName"] = newName;
        CmEvents(core).fileLog("rename", record);
    } else {
        throw std::invalid_argument("unknown file action " + action);
    }
    return nlohmann::json::object();
}

} // namespace

CmFileJobs::~CmFileJobs()
{
    // Set before joining, so that running copies see cancelled return true and end early.
    m_stopping = true;
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(m_mutex);
        threads.swap(m_threads);
    }
    // Joined without the mutex: a copy may be waiting for it inside cancelled, and holding it here
    // would block both for good.
    for (std::thread &thread : threads)
        thread.join();
}

void CmFileJobs::start(std::function<void()> work)
{
    const std::lock_guard lock(m_mutex);
    // The thread object is kept for the destructor to join, since destroying a joinable
    // std::thread ends the process.
    m_threads.emplace_back(std::move(work));
}

void CmFileJobs::cancel(int32_t job)
{
    const std::lock_guard lock(m_mutex);
    m_cancelled.insert(job);
}

bool CmFileJobs::cancelled(int32_t job) const
{
    if (m_stopping)
        return true;
    const std::lock_guard lock(m_mutex);
    return m_cancelled.count(job) > 0;
}

void registerCmFileVisitor(Core &core, const std::shared_ptr<CmState> &state)
{
    core.addControlCommand("cmTransfer", [&core, state](const nlohmann::json &request) {
        const int32_t connId = cmKnownClient(*state, request);
        const std::string direction = request.at("direction").get<std::string>();
        if (direction != "send" && direction != "receive")
            throw std::invalid_argument("the direction is \"send\" or \"receive\"");
        // Receiving writes to a plain path of the visitor, where a relative one would depend on
        // the process's working directory. When sending, "to" is a place in the shared folder and
        // may be left out.
        if (direction == "receive" && !fs::path(request.value("to", std::string())).is_absolute())
            throw std::invalid_argument("a copy to the visitor needs its folder \"to\"");
        const int32_t job = state->fileJobs.nextJob();
        // start takes a std::function, which needs a copyable callable, so the lambda shares the
        // copy instead of owning it.
        auto copy = std::make_shared<CmCopy>(core, *state, connId, job, request);
        state->fileJobs.start([copy] { copy->run(); });
        return nlohmann::json {{"job", job}};
    });
    core.addControlCommand("cmCancelTransfer", [state](const nlohmann::json &request) {
        // Only marks the job; the copy's own thread notices at its next check and posts the
        // ending.
        state->fileJobs.cancel(request.at("job").get<int32_t>());
        return nlohmann::json::object();
    });
    core.addControlCommand("cmFileAction", [&core, state](const nlohmann::json &request) {
        return cmFileAction(core, *state, request);
    });
}

} // namespace quorvane::core
