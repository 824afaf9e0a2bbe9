#include "TransferRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DemoFileSystem.h"
#include "DirListing.h"
#include "EventChannel.h"
#include "JobEvents.h"

namespace quorvane::core {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

/// Closes a file descriptor when it goes.
class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool writeAll(int fd, const uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

/// Whether two files hold the same bytes.
bool sameContent(const fs::path &a, const fs::path &b)
{
    std::error_code error;
    if (fs::file_size(a, error) != fs::file_size(b, error) || error)
        return false;
    Fd first(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
    Fd second(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
    if (!first || !second)
        return false;
    std::vector<uint8_t> x(kChunk), y(kChunk);
    for (;;) {
        const ssize_t n = ::read(first.get(), x.data(), x.size());
        const ssize_t m = ::read(second.get(), y.data(), y.size());
        if (n != m || n < 0)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(x.data(), y.data(), std::size_t(n)) != 0)
            return false;
    }
}

} // namespace

TransferRun::TransferRun(
    const TransferRequest &request, const DemoFileSystem &files, EventChannel &events, Hooks hooks)
    : m_request(request)
    , m_files(files)
    , m_events(events)
    , m_hooks(std::move(hooks))
{
}

void TransferRun::run()
{
    m_started = m_lastProgress = std::chrono::steady_clock::now();
    fs::path source = m_request.path;
    if (m_request.isRemote) {
        const DemoFileSystem::Resolved resolved = m_files.resolve(m_request.path);
        if (!resolved)
            return postError(0, resolved.error);
        source = resolved.path;
    }
    std::error_code status;
    if (!fs::exists(source, status))
        return postError(0, "No such file or folder: " + m_request.path);

    std::string error;
    int32_t last = 0;
    if (fs::is_directory(source, status)) {
        nlohmann::ordered_json files;
        try {
            files = DirListing::filesBelow(source, {m_request.includeHidden, !m_request.isRemote});
        } catch (const std::exception &e) {
            return postError(0, e.what());
        }
        int64_t total = 0;
        for (const auto &file : files)
            total += file["size"].get<int64_t>();
        nlohmann::ordered_json info
            = {{"id", m_request.id}, {"num_entries", files.size()}, {"total_size", total}};
        nlohmann::ordered_json event = namedEvent("update_folder_files");
        event["info"] = info.dump();
        m_events.postEvent(event);
        for (auto i = std::size_t(std::max(m_request.fileNum, 0)); i < files.size(); ++i) {
            const std::string relative = files[i]["name"];
            const auto target = targetOf(relative, error);
            if (!target)
                return postError(int32_t(i), error);
            if (transfer(int32_t(i), source / relative, *target) == Outcome::Stopped)
                return;
        }
        last = files.empty() ? 0 : int32_t(files.size() - 1);
    } else {
        const auto target = targetOf("", error);
        if (!target)
            return postError(0, error);
        const Outcome outcome = transfer(0, source, *target);
        if (outcome == Outcome::Skipped)
            postError(0, "skipped");
        if (outcome != Outcome::Copied)
            return;
    }
    nlohmann::ordered_json done = jobEvent("job_done", m_request.id, last);
    done["speed"] = speed();
    m_events.postEvent(done);
}

std::optional<TransferRun::Target> TransferRun::targetOf(
    const std::string &relative, std::string &error) const
{
    const std::string shown = DirListing::joinPath(m_request.to, relative);
    if (m_request.isRemote)
        return Target {shown, shown};
    const DemoFileSystem::Resolved resolved = m_files.resolve(shown);
    if (!resolved) {
        error = resolved.error;
        return std::nullopt;
    }
    return Target {resolved.path, shown};
}

TransferRun::Outcome TransferRun::transfer(
    int32_t fileNum, const fs::path &source, const Target &target)
{
    if (m_hooks.cancelled())
        return Outcome::Stopped;
    std::error_code status;
    if (fs::exists(fs::symlink_status(target.path, status))) {
        if (fs::is_directory(fs::symlink_status(target.path, status))) {
            postError(fileNum, "A folder stands at " + target.shown);
            return Outcome::Stopped;
        }
        nlohmann::ordered_json confirm = jobEvent("override_file_confirm", m_request.id, fileNum);
        confirm["read_path"] = target.shown;
        confirm["is_upload"] = m_request.isRemote ? "false" : "true";
        confirm["is_identical"] = sameContent(source, target.path) ? "true" : "false";
        m_events.postEvent(confirm);
        const std::optional<bool> overwrite = m_hooks.askOverwrite(fileNum);
        if (!overwrite)
            return Outcome::Stopped;
        if (!*overwrite)
            return Outcome::Skipped;
    }
    std::string error;
    if (!copy(fileNum, source, target.path, error)) {
        if (!m_hooks.cancelled())
            postError(fileNum, error);
        return Outcome::Stopped;
    }
    postProgress(fileNum, true);
    return Outcome::Copied;
}

bool TransferRun::copy(
    int32_t fileNum, const fs::path &source, const fs::path &target, std::string &error)
{
    auto failed = [&](const std::string &what, const fs::path &path) {
        error = what + " " + path.string() + ": " + std::strerror(errno);
        return false;
    };
    std::error_code made;
    fs::create_directories(target.parent_path(), made);
    // The peer's side never follows a link; this machine's side reads through them as usual.
    const int noFollow = m_request.isRemote ? O_NOFOLLOW : 0;
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | noFollow));
    struct stat info {
    };
    if (!in || ::fstat(in.get(), &info) != 0)
        return failed("Cannot read", source);
    const fs::path part = target.string() + ".part";
    bool copied = false;
    {
        Fd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
            info.st_mode & 0777));
        if (!out)
            return failed("Cannot write", part);
        std::vector<uint8_t> buffer(kChunk);
        for (;;) {
            if (m_hooks.cancelled())
                break;
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed("Cannot read", source);
                break;
            }
            if (n == 0) {
                const struct timespec times[2] = {info.st_atim, info.st_mtim};
                ::futimens(out.get(), times);
                copied = true;
                break;
            }
            if (!writeAll(out.get(), buffer.data(), std::size_t(n))) {
                failed("Cannot write", part);
                break;
            }
            m_finished += uint64_t(n);
            postProgress(fileNum, false);
        }
    }
    if (copied && ::rename(part.c_str(), target.c_str()) != 0)
        copied = failed("Cannot write", target);
    if (!copied)
        ::unlink(part.c_str());
    return copied;
}

void TransferRun::postProgress(int32_t fileNum, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastProgress < kProgressEvery)
        return;
    m_lastProgress = now;
    nlohmann::ordered_json progress = jobEvent("job_progress", m_request.id, fileNum);
    progress["speed"] = speed();
    progress["finished_size"] = std::to_string(m_finished);
    m_events.postEvent(progress);
}

void TransferRun::postError(int32_t fileNum, const std::string &error)
{
    m_events.postEvent(jobError(m_request.id, fileNum, error));
}

std::string TransferRun::speed() const
{
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    return std::to_string(seconds > 0 ? uint64_t(double(m_finished) / seconds) : 0);
}

} // namespace quorvane::core
