/// A persistent map of option texts, kept in one JSON file readable by its owner only. An empty
/// value means "not set" and removes the key. Every change is written at once, atomically (a
/// new file renamed over the old), so a crash leaves either the old or the new store. The main
/// window and the connection manager are separate processes over the same files, so a store
/// reads its file again whenever another process replaced it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quorvane::core {

class OptionStore
{
public:
    explicit OptionStore(std::filesystem::path file);

    std::string get(const std::string &key) const;
    void set(const std::string &key, const std::string &value);
    /// Read-modify-write of one value under the store's lock: `change` gets the current text
    /// (empty when unset) and answers the new one, for values that hold a JSON record.
    void update(const std::string &key, const std::function<std::string(const std::string &)> &change);
    std::map<std::string, std::string> all() const;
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
    FileStamp stamp() const;
    /// Reads the file again when it is not the version this store last read or wrote.
    void refreshLocked() const; // with m_mutex held
    void load() const;                                                // with m_mutex held, or alone
    void setLocked(const std::string &key, const std::string &value); // with m_mutex held
    void save() const;                                                // with m_mutex held

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    mutable std::map<std::string, std::string> m_values; // guarded by m_mutex
    mutable FileStamp m_seen;                            // guarded by m_mutex
};

/// Writes `content` to `file` atomically with owner-only permissions, making the folder
/// (owner-only) when needed. Throws std::runtime_error on failure.
void writeFileAtomically(const std::filesystem::path &file, const std::string &content);

} // namespace quorvane::core
