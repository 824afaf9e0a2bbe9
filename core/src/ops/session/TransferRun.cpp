/*
 * Copies a file or a folder's files through open descriptors and reports each stage as an event.
 * run() finds the source and either handles the single file itself or passes to sendFolder(),
 * which lists the files and takes them in listing order. Both get a destination from targetOf()
 * and give it to transfer(), which settles overwriting and then calls copy() for the bytes. The
 * hooks are called on the copying thread, and askOverwrite may block it. The request, file system
 * and event channel are held by reference and must outlive the run.
 */
#include "TransferRun.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DemoFileSystem.h"
#include "DirListing.h"
#include "EventChannel.h"
#include "FileSides.h"
#include "JobEvents.h"
#include "TransferMemory.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

// Also the step between two cancellation checks while copying.
constexpr std::size_t kChunk = 256 * 1024;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

bool writeAll(int fd, const uint8_t *data, std::size_t size)
{
    while (size > 0) {
        // A write may take only part of the data: if 100000 of 262144 bytes go out, the loop goes
        // on with the remaining 162144.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could go round without progress.
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Gives the bytes read, 0 at the end of the file or a negative value on error; a read broken off
// by a signal is tried again.
ssize_t readSome(int fd, std::vector<uint8_t> &buffer)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

/// Whether the source (read from its start) and the file at `target` hold the same bytes.
bool sameContent(int source, const Place &target)
{
    const UniqueFd other = openForReading(target);
    struct stat a {
    }, b {};
    if (!other || ::fstat(source, &a) != 0 || ::fstat(other.get(), &b) != 0
        || a.st_size != b.st_size)
        return false;
    // This moves the descriptor the caller will copy from, so copy() rewinds it again.
    if (::lseek(source, 0, SEEK_SET) != 0)
        return false;
    std::vector<uint8_t> x(kChunk), y(kChunk);
    for (;;) {
        const ssize_t n = readSome(source, x);
        const ssize_t m = readSome(other.get(), y);
        if (n != m || n < 0)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(x.data(), y.data(), std::size_t(n)) != 0)
            return false;
    }
}

/// The name a file is written under until it is whole: "<name>.part", or, where that would be
/// longer than the folder allows (a name of 255 bytes), the name shortened between UTF-8
/// characters to make room for the suffix.
std::string partName(int folder, const std::string &name)
{
    constexpr std::string_view kSuffix = ".part";
    const long allowed = ::fpathconf(folder, _PC_NAME_MAX);
    // Falls back to 255 when the folder reports no limit, or one too small for the suffix. The
    // subtraction below therefore cannot wrap around.
    const std::size_t limit = allowed > long(kSuffix.size()) ? std::size_t(allowed) : 255;
    std::size_t keep = std::min(name.size(), limit - kSuffix.size());
    // Bytes of the form 10xxxxxx continue a UTF-8 character. With a limit of 255, keep starts at
    // 250 at most; if byte 250 is the second of a two-byte character, keep drops to 249 and the
    // result has 254 bytes.
    while (keep > 0 && keep < name.size() && (uint8_t(name[keep]) & 0xC0) == 0x80)
        --keep; // not within a character
    return name.substr(0, keep) + std::string(kSuffix);
}

// Gives a walk a descriptor of its own to consume, while the original stays open for the next
// file.
UniqueFd duplicate(const UniqueFd &fd)
{
    return UniqueFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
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

// The name must yield at least one part, and a single part that isPlainName() rejects refuses the
// whole name.
bool TransferRun::isSafeRelativeName(const std::string &relative)
{
    if (relative.empty() || relative.front() == '/')
        return false;
    const std::vector<std::string> parts = pathParts(relative);
    if (parts.empty())
        return false;
    for (const std::string &part : parts) {
        if (!isPlainName(part))
            return false;
    }
    return true;
}

void TransferRun::run()
{
    // Both clocks start together, so the first unforced progress event comes after 100 ms at the
    // earliest.
    m_started = m_lastProgress = std::chrono::steady_clock::now();
    // This machine's side reads through the user's links; the peer's never follows one.
    const bool followLinks = !m_request.isRemote;
    const Walked from = locate(m_files, m_request.path, m_request.isRemote);
    if (!from)
        return postError(0, from.error);
    const auto info = statOf(from.place, followLinks);
    if (!info)
        return postError(0, "No such file or folder: " + m_request.path);
    // sendFolder() posts the final event itself, so nothing may follow it here.
    if (S_ISDIR(info->st_mode))
        return sendFolder(from.place);

    const UniqueFd in = openForReading(from.place, followLinks);
    if (!in)
        return postError(0, systemError("Cannot read", m_request.path));
    const Walked target = targetOf("", m_request.to);
    if (!target)
        return postError(0, target.error);
    const Outcome outcome = transfer(0, in.get(), target.place, m_request.to);
    // A skipped single file ends the job with this error and no "job_done". In a folder, a skipped
    // file only leads on to the next one.
    if (outcome == Outcome::Skipped)
        postError(0, "skipped");
    // A stopped transfer has either posted its error or was cancelled, which is not reported from
    // here.
    if (outcome != Outcome::Copied)
        return;
    nlohmann::ordered_json done = jobEvent("job_done", m_request.id, 0);
    done["speed"] = speed();
    m_events.postEvent(done);
}

void TransferRun::sendFolder(const Place &place)
{
    const bool fromPeer = m_request.isRemote;
    // Held open for the whole job: the listing and the walk to each file both start from this
    // descriptor, not from the path again.
    const UniqueFd folder = openAsFolder(place, !fromPeer);
    std::vector<DirListing::Found> files;
    try {
        // Thrown so that a folder that did not open and a listing that failed are reported by the
        // same handler.
        if (!folder)
            throw std::runtime_error(systemError("Cannot read", m_request.path));
        files = DirListing::filesBelow(
            folder.get(), m_request.path, {m_request.includeHidden, !fromPeer});
    } catch (const std::exception &e) {
        return postError(0, e.what());
    }
    // The totals cover the whole listing, even when fileNum starts the job further on.
    int64_t total = 0;
    for (const auto &file : files)
        total += file.size;
    const nlohmann::ordered_json info
        = {{"id", m_request.id}, {"num_entries", files.size()}, {"total_size", total}};
    nlohmann::ordered_json event = namedEvent("update_folder_files");
    event["info"] = jsonText(info);
    m_events.postEvent(event);

    // fileNum is an index into this fresh listing: 4 passes over entries 0 to 3. A negative value
    // starts at 0, and one past the end copies nothing and still leads to "job_done".
    for (auto i = std::size_t(std::max(m_request.fileNum, 0)); i < files.size(); ++i) {
        const auto fileNum = int32_t(i);
        // Told before any step that can fail, so a job interrupted on this file is taken up at it
        // and not after it.
        if (m_hooks.reached)
            m_hooks.reached(fileNum);
        const std::string &relative = files[i].relative;
        const std::string shown = DirListing::joinPath(m_request.to, toWireText(relative));
        // NB: a real peer names its files itself; a name that climbs out must not be joined on.
        if (!isSafeRelativeName(relative))
            return postError(
                fileNum, "Refused file name " + toWireText(relative) + ": it leaves the folder");
        const Walked source = walkBelow(duplicate(folder), pathParts(relative), false,
            DirListing::joinPath(m_request.path, toWireText(relative)));
        const UniqueFd in = source ? openForReading(source.place, !fromPeer) : UniqueFd();
        if (!in)
            return postError(fileNum, source ? systemError("Cannot read", shown) : source.error);
        const Walked target = targetOf(relative, shown);
        if (!target)
            return postError(fileNum, target.error);
        // Only a stop ends the loop; copied and skipped files both go on.
        if (transfer(fileNum, in.get(), target.place, shown) == Outcome::Stopped)
            return;
    }
    // The event carries the last index: 4 for five files. An empty folder gives 0 instead of -1.
    nlohmann::ordered_json done
        = jobEvent("job_done", m_request.id, files.empty() ? 0 : int32_t(files.size() - 1));
    done["speed"] = speed();
    m_events.postEvent(done);
}

Walked TransferRun::targetOf(const std::string &relative, const std::string &shown) const
{
    if (!m_request.isRemote)
        return m_files.locate(shown, true); // an upload: the whole path is the peer's
    // For a single file this is already the full destination; for a folder's file it is where the
    // walk below starts.
    Walked base = locateLocal(m_request.to, true);
    if (!base || relative.empty())
        return base;
    // The destination folder is the user's; what lies below it is walked without links.
    std::vector<std::string> parts;
    // The base's last name may still be separate from its open folder, so it goes first. With base
    // name "in" and relative "a/b.txt", the walk takes in, a and b.txt. An empty name means that
    // the open folder is itself the start.
    if (!base.place.name.empty())
        parts.push_back(base.place.name);
    for (std::string &part : pathParts(relative))
        parts.push_back(std::move(part));
    return walkBelow(std::move(base.place.folder), parts, true, shown);
}

// Decides what happens to one file. Stopped ends the whole job, and whatever caused it has been
// reported here unless the job was cancelled.
TransferRun::Outcome TransferRun::transfer(
    int32_t fileNum, int source, const Place &target, const std::string &shown)
{
    if (m_hooks.cancelled())
        return Outcome::Stopped;
    if (const auto existing = statOf(target)) {
        if (S_ISDIR(existing->st_mode)) {
            postError(fileNum, "A folder stands at " + shown);
            return Outcome::Stopped;
        }
        nlohmann::ordered_json confirm = jobEvent("override_file_confirm", m_request.id, fileNum);
        confirm["read_path"] = shown;
        confirm["is_upload"] = m_request.isRemote ? "false" : "true";
        confirm["is_identical"] = sameContent(source, target) ? "true" : "false";
        // Posted before the wait below, since the answer can only come once the application has
        // seen the question.
        m_events.postEvent(confirm);
        const std::optional<bool> overwrite = m_hooks.askOverwrite(fileNum);
        if (!overwrite)
            return Outcome::Stopped;
        if (!*overwrite)
            return Outcome::Skipped;
    }
    std::string error;
    if (!copy(fileNum, source, target, shown, error)) {
        // A cancelled copy() returns false without setting a reason, so there would be only an
        // empty text to post.
        if (!m_hooks.cancelled())
            postError(fileNum, error);
        return Outcome::Stopped;
    }
    // Forced, so the size reached at the end of a file is reported even within 100 ms of the last
    // event.
    postProgress(fileNum, true);
    return Outcome::Copied;
}

bool TransferRun::copy(
    int32_t fileNum, int source, const Place &target, const std::string &shown, std::string &error)
{
    // Returns false so that callers can return or assign its result directly. It must run straight
    // after the failing call, before another one changes errno.
    auto failed = [&](const std::string &what) {
        error = systemError(what, shown);
        return false;
    };
    struct stat info {
    };
    // The rewind matters after an overwrite question, because sameContent() may have read the
    // source to its end.
    if (::fstat(source, &info) != 0 || ::lseek(source, 0, SEEK_SET) != 0)
        return failed("Cannot read");
    if (target.name.empty())
        return failed("Cannot write");
    const int folder = target.folder.get();
    const std::string part = partName(folder, target.name);
    // A fault a test planned: a refused write, or a disk that fills half way through the file.
    const std::optional<TransferMemory::Fault> fault = TransferMemory::instance().faultAt(fileNum);
    if (fault == TransferMemory::Fault::NoPermission) {
        // No system call failed here, so errno is set by hand for the message.
        errno = EACCES;
        return failed("Cannot write");
    }
    // The block below closes the part file before it is renamed or removed.
    bool copied = false;
    {
        // O_TRUNC empties a part file left by an earlier attempt, and O_NOFOLLOW refuses a link
        // under that name. The mask passes on the permission bits but not set-user-ID,
        // set-group-ID or sticky.
        const UniqueFd out(::openat(folder, part.c_str(),
            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, info.st_mode & 0777));
        if (!out)
            return failed("Cannot write");
        // For a file of 1000000 bytes this is 500000. The first full chunk of 262144 fits; the
        // second would reach 524288, so only 237856 bytes of it are written before the copy fails
        // with ENOSPC.
        const uint64_t fullAfter = uint64_t(info.st_size) / 2;
        uint64_t written = 0;
        std::vector<uint8_t> buffer(kChunk);
        for (;;) {
            if (m_hooks.cancelled())
                break;
            const ssize_t n = readSome(source, buffer);
            if (n < 0) {
                failed("Cannot read");
                break;
            }
            if (n == 0) {
                // Set after the last write, which would otherwise change the modification time
                // again.
                const struct timespec times[2] = {info.st_atim, info.st_mtim};
                ::futimens(out.get(), times);
                copied = true;
                break;
            }
            const bool full
                = fault == TransferMemory::Fault::NoSpace && written + uint64_t(n) > fullAfter;
            if (full) {
                (void)writeAll(out.get(), buffer.data(), std::size_t(fullAfter - written));
                errno = ENOSPC;
            }
            if (full || !writeAll(out.get(), buffer.data(), std::size_t(n))) {
                failed("Cannot write");
                break;
            }
            written += uint64_t(n);
            // Counts over all files of the job, while written starts anew with each one. Skipped
            // files add nothing.
            m_finished += uint64_t(n);
            postProgress(fileNum, false);
        }
    }
    // Both names are in the same folder, so the rename replaces an existing target in one step,
    // and until then the old file stays whole.
    if (copied && ::renameat(folder, part.c_str(), folder, target.name.c_str()) != 0)
        copied = failed("Cannot write");
    // Reached on cancellation, on a read or write error and on a failed rename.
    if (!copied)
        ::unlinkat(folder, part.c_str(), 0);
    return copied;
}

void TransferRun::postProgress(int32_t fileNum, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    // Events held back here are not queued; the next one carries the newer total.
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
    // The average in bytes per second since run() began, time spent waiting for answers included:
    // 5000000 bytes in 2 seconds give "2500000". The test avoids dividing by zero.
    return std::to_string(seconds > 0 ? uint64_t(double(m_finished) / seconds) : 0);
}

} // namespace quorvane::core
