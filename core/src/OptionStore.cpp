/*
 * Serves settings from a cached copy of a JSON object file that several processes may write. Reads
 * go through refreshIfDue, which loads the file again once its stamp differs from the one last
 * seen. Writes go through change, which takes the mutex, then the file lock, reads the file
 * afresh, edits a copy and writes it back. An unreadable file leaves the cached values standing
 * and makes writes throw, while a corrupt one is renamed aside under the file lock and the
 * settings start empty.
 */
#include "OptionStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoreLog.h"
#include "PrivateFiles.h"
#include "UniqueFd.h"
#include "WireText.h"

namespace quorvane::core {

namespace fs = std::filesystem;

/// The lock every process takes around a read-modify-write of the store: flock on a file beside
/// it, which (unlike the store) is never replaced.
class OptionStore::FileLock
{
public:
    explicit FileLock(const fs::path &store)
    {
        const fs::path path = store.string() + ".lock";
        if (!fs::exists(store.parent_path())) {
            if (const std::string why = ensurePrivateFolder(store.parent_path()); !why.empty())
                throw StoreError(why);
        }
        m_fd.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!m_fd)
            throw StoreError("cannot lock " + store.string() + ": " + std::strerror(errno));
        // Waits until the current holder lets go; a signal can interrupt the wait with EINTR,
        // which is no failure, so it tries again.
        while (::flock(m_fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                throw StoreError("cannot lock " + store.string() + ": " + std::strerror(errno));
        }
    }
    // Closing the descriptor releases the lock.

private:
    UniqueFd m_fd;
};

namespace {

// Strings come back without quotes, anything else as its JSON text: a stored 5 reads as "5", a
// stored true as "true".
std::string textOf(const nlohmann::json &value)
{
    return value.is_string() ? value.get<std::string>() : jsonText(value);
}

/// Sets or (the empty text) removes the key; answers whether that changed anything.
bool setText(nlohmann::json &values, const std::string &key, const std::string &value)
{
    const auto it = values.find(key);
    if (value.empty()) {
        if (it == values.end())
            return false;
        values.erase(it);
        return true;
    }
    // Only an equal string counts as unchanged: setting "5" over a stored number 5 rewrites it as
    // a string.
    if (it != values.end() && it->is_string() && it->get<std::string>() == value)
        return false;
    values[key] = value;
    return true;
}

} // namespace

// Combines the modification time in nanoseconds (2 s and 5 ns give 2000000005) with size and
// inode, so a file swapped in with equal time and size still differs.
OptionStore::FileStamp OptionStore::stampOf(const struct stat &info)
{
    return {true, (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
        (unsigned long long)info.st_size, (unsigned long long)info.st_ino};
}

OptionStore::OptionStore(fs::path file, Clock clock)
    : m_file(std::move(file))
    , m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now))
{
    std::lock_guard lock(m_mutex);
    m_checkedAt = m_clock();
    load();
}

OptionStore::FileStamp OptionStore::stamp() const
{
    struct stat info {
    };
    if (::stat(m_file.c_str(), &info) != 0)
        return {};
    return stampOf(info);
}

// A missing file is no error: it yields the default Content, with no values and the same default
// stamp that stamp() gives for it.
OptionStore::Content OptionStore::read() const
{
    Content content;
    const UniqueFd fd(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno != ENOENT) {
            content.found = Found::Unreadable;
            content.error = "cannot read " + m_file.string() + ": " + std::strerror(errno);
        }
        return content;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.found = Found::Unreadable;
            content.error = "cannot read " + m_file.string() + ": " + std::strerror(errno);
            return content;
        }
        if (n == 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    struct stat info {
    };
    // Taken from the open descriptor, so the stamp belongs to the file just read even if the path
    // has been replaced since.
    if (::fstat(fd.get(), &info) == 0)
        content.stamp = stampOf(info);
    // With exceptions off, a parse error gives a discarded value, which is not an object either;
    // so an empty file and a valid JSON array both count as corrupt.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        content.found = Found::Corrupt;
        return content;
    }
    content.found = Found::Object;
    content.values = std::move(json);
    return content;
}

// Call with m_mutex held, as it may replace the cached values. Within kRecheckEvery of the last
// check it does not touch the disk.
void OptionStore::refreshIfDue() const
{
    const auto now = m_clock();
    if (now - m_checkedAt < kRecheckEvery)
        return;
    m_checkedAt = now;
    // An unreadable file is tried again at each due check even with an equal stamp, since a change
    // of permissions alters neither time, size nor inode.
    if (m_unreadable.empty() && stamp() == m_seen)
        return;
    load();
}

void OptionStore::load() const
{
    Content content = read();
    if (content.found == Found::Corrupt) {
        // Set aside under the lock only, and only if it is still corrupt there: another process
        // may have replaced it meanwhile.
        try {
            FileLock lock(m_file);
            content = read();
            if (content.found == Found::Corrupt) {
                setAside();
                content = Content {};
            }
        } catch (const StoreError &error) {
            // Without the lock the file must not be moved, so it is reported as unreadable, which
            // also keeps the values already cached.
            content = Content {};
            content.found = Found::Unreadable;
            content.error = m_file.string() + " is not a settings file, and " + error.what();
        }
    }
    takeIn(std::move(content));
}

void OptionStore::takeIn(Content content) const
{
    if (content.found == Found::Unreadable) {
        // Logged only when the message differs from the last one, so repeated checks of the same
        // failure do not fill the log.
        if (m_unreadable != content.error)
            logLine(content.error + "; the file is left as it is");
        m_unreadable = std::move(content.error); // what was known stays
        m_seen = content.stamp;
        return;
    }
    m_unreadable.clear();
    m_values = std::move(content.values);
    m_seen = content.stamp;
}

// Call with the file lock held, so that no other process picks the same number or replaces the
// file between the check and the rename.
std::string OptionStore::setAside() const
{
    fs::path backup;
    for (int n = 1; n <= kMaxCorruptBackups; ++n) {
        backup = m_file.string() + ".corrupt." + std::to_string(n);
        std::error_code error;
        // symlink_status looks at the name itself, so a dangling link also counts as taken. With
        // number 1 in use, the file moves to ".corrupt.2".
        if (!fs::exists(fs::symlink_status(backup, error)))
            break;
    }
    // With every number taken the newest backup gives way; the first stays.
    if (::rename(m_file.c_str(), backup.c_str()) != 0) {
        m_setAside = m_file.string()
            + " is not a settings file and cannot be set aside: " + std::strerror(errno);
    } else {
        m_setAside = m_file.string() + " was not a settings file; it is kept as "
            + backup.filename().string() + " and the settings in it start afresh";
    }
    logLine(m_setAside);
    return backup.string();
}

// The edit runs on the file's current values with both locks held. It must not change this store
// again: a second flock through a new descriptor would wait for the first one forever.
void OptionStore::change(const std::function<bool(nlohmann::json &values)> &edit)
{
    std::lock_guard lock(m_mutex);
    FileLock fileLock(m_file);
    // Uses read and setAside directly rather than load, which would take the file lock a second
    // time.
    Content content = read();
    if (content.found == Found::Unreadable) {
        takeIn(content);
        throw StoreError(content.error);
    }
    if (content.found == Found::Corrupt) {
        setAside();
        content = Content {};
    }
    // The edit works on a copy, so if it or the write throws, the cached values still match what
    // was read from the file.
    nlohmann::json values = content.values;
    takeIn(std::move(content));
    m_checkedAt = m_clock();
    // An edit that changes nothing skips the write, but the fresh read above has already been
    // taken in.
    if (!edit(values))
        return;
    try {
        // NB: a value that is not UTF-8 would make the whole store unwritable; its bad bytes
        // are replaced in the file instead.
        writeFileAtomically(m_file, jsonText(values, 2));
    } catch (const std::exception &error) {
        throw StoreError(error.what());
    }
    m_values = std::move(values);
    // Stamped while the file lock is still held, so the next check does not mistake this write for
    // another process's.
    m_seen = stamp();
}

std::string OptionStore::get(const std::string &key) const
{
    std::lock_guard lock(m_mutex);
    refreshIfDue();
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : textOf(*it);
}

void OptionStore::set(const std::string &key, const std::string &value)
{
    change([&](nlohmann::json &values) { return setText(values, key, value); });
}

// The function gets the value now in the file, not the cached one, so two processes that each add
// one to "3" end at "5". A missing key is passed as the empty text, and an empty result removes
// the key.
void OptionStore::update(
    const std::string &key, const std::function<std::string(const std::string &)> &change)
{
    this->change([&](nlohmann::json &values) {
        const auto it = values.find(key);
        return setText(values, key, change(it == values.end() ? std::string() : textOf(*it)));
    });
}

std::map<std::string, std::string> OptionStore::all() const
{
    std::lock_guard lock(m_mutex);
    refreshIfDue();
    std::map<std::string, std::string> values;
    for (const auto &[key, value] : m_values.items())
        values[key] = textOf(value);
    return values;
}

// A current read failure comes before the set-aside notice, which a later successful load does not
// clear.
std::string OptionStore::problem() const
{
    std::lock_guard lock(m_mutex);
    refreshIfDue();
    if (m_unreadable.empty())
        return m_setAside;
    return m_unreadable + "; changes to its settings are not saved until it can be read";
}

} // namespace quorvane::core
