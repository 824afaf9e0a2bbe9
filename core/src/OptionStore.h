/// A persistent map of options kept in one JSON file readable by its owner only. An empty value
/// means "not set" and removes the key; values that are not texts (written by hand, or by another
/// version) are kept as they are and read as their JSON text. Safe from any thread.
///
/// The main window and the connection manager are separate processes over the same files:
/// - every change is a read-modify-write under a lock both processes see (flock on
///   "<file>.lock"), with the file read again under it, so no process loses another's write;
/// - reads answer from memory, and look at the file again at most every kRecheckEvery, so a
///   read costs no system call while another process's write shows within that time;
/// - a file that cannot be read is never taken for an empty one: reads answer what was known,
///   changes fail and leave the file as it is, and problem() says why;
/// - a file that is not a JSON object is set aside as "<file>.corrupt.N" (N from 1, at most
///   kMaxCorruptBackups; the first, most likely the user's settings, is never replaced) and the
///   store starts empty;
/// - a change that cannot be written throws StoreError; nothing changes in memory then.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

struct stat;

namespace quorvane::core {

/// A change that did not reach the file, with the reason a user can act on.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class OptionStore
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kRecheckEvery {20};
    static constexpr int kMaxCorruptBackups = 5;

    /// `clock` stands in for the steady clock in tests.
    explicit OptionStore(std::filesystem::path file, Clock clock = {});

    std::string get(const std::string &key) const;
    void set(const std::string &key, const std::string &value);
    /// Read-modify-write of one value under the locks: `change` gets the current text (empty
    /// when unset) and answers the new one, for values that hold a JSON record.
    void update(
        const std::string &key, const std::function<std::string(const std::string &)> &change);
    std::map<std::string, std::string> all() const;

    /// What is wrong with the file, for the user: it cannot be read (while that lasts), or it was
    /// corrupt and set aside (for the rest of this run). Empty when nothing is.
    std::string problem() const;
    const std::filesystem::path &file() const { return m_file; }

private:
    /// What identifies one version of the file on disk.
    struct FileStamp {
        bool exists = false;
        long long modifiedNs = 0;
        unsigned long long size = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp &) const = default;
    };
    enum class Found { Missing, Object, Corrupt, Unreadable };
    struct Content {
        Found found = Found::Missing;
        nlohmann::json values = nlohmann::json::object();
        FileStamp stamp;
        std::string error; ///< why it could not be read
    };
    class FileLock;

    static FileStamp stampOf(const struct stat &info);
    FileStamp stamp() const;
    Content read() const;
    // The members below run with m_mutex held.
    void refreshIfDue() const;
    void load() const;
    void takeIn(Content content) const;
    /// Sets the corrupt file aside, under the file lock; answers the backup's name.
    std::string setAside() const;
    /// The read-modify-write: `edit` answers whether it changed the values.
    void change(const std::function<bool(nlohmann::json &values)> &edit);

    const std::filesystem::path m_file;
    const Clock m_clock;
    mutable std::mutex m_mutex;
    mutable nlohmann::json m_values = nlohmann::json::object(); // guarded by m_mutex
    mutable FileStamp m_seen; // guarded by m_mutex
    mutable std::chrono::steady_clock::time_point m_checkedAt; // guarded by m_mutex
    mutable std::string m_unreadable; // guarded by m_mutex
    mutable std::string m_setAside; // guarded by m_mutex
};

} // namespace quorvane::core
