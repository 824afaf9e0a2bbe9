#include "OptionStore.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace quorvane::core {

namespace fs = std::filesystem;

void writeFileAtomically(const fs::path &file, const std::string &content)
{
    const fs::path dir = file.parent_path();
    if (!dir.empty() && !fs::exists(dir)) {
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    }
    const fs::path temp = file.string() + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0600); // an old temp file may have had looser bits
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error("cannot write " + temp.string() + ": " + why);
        }
        written += std::size_t(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot replace " + file.string() + ": " + why);
    }
}

OptionStore::OptionStore(fs::path file)
    : m_file(std::move(file))
{
    load();
}

OptionStore::FileStamp OptionStore::stamp() const
{
    struct stat info {};
    if (::stat(m_file.c_str(), &info) != 0)
        return {};
    return {true, (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
            (unsigned long long)info.st_size, (unsigned long long)info.st_ino};
}

void OptionStore::refreshLocked() const
{
    const FileStamp now = stamp();
    if (now == m_seen)
        return;
    load();
}

void OptionStore::load() const
{
    m_values.clear();
    m_seen = stamp();
    std::ifstream in(m_file);
    if (!in)
        return; // a store never written is empty
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) {
        // Keep the unreadable file for inspection rather than overwrite it silently.
        std::error_code ignored;
        fs::rename(m_file, m_file.string() + ".corrupt", ignored);
        std::cerr << "quorvane: " << m_file << " is not a JSON object; starting empty\n";
        m_seen = stamp();
        return;
    }
    for (const auto &[key, value] : json.items()) {
        if (value.is_string())
            m_values[key] = value.get<std::string>();
    }
}

std::string OptionStore::get(const std::string &key) const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    auto it = m_values.find(key);
    return it == m_values.end() ? std::string() : it->second;
}

void OptionStore::set(const std::string &key, const std::string &value)
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    setLocked(key, value);
}

void OptionStore::update(const std::string &key,
                         const std::function<std::string(const std::string &)> &change)
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    auto it = m_values.find(key);
    setLocked(key, change(it == m_values.end() ? std::string() : it->second));
}

void OptionStore::setLocked(const std::string &key, const std::string &value)
{
    auto it = m_values.find(key);
    if (value.empty()) {
        if (it == m_values.end())
            return;
        m_values.erase(it);
    } else {
        if (it != m_values.end() && it->second == value)
            return;
        m_values[key] = value;
    }
    save();
}

std::map<std::string, std::string> OptionStore::all() const
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    return m_values;
}

void OptionStore::save() const
{
    nlohmann::json json(m_values);
    try {
        // NB: a value that is not UTF-8 would make the whole store unwritable; replace its bad
        // bytes instead of losing every later change.
        writeFileAtomically(m_file, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
        m_seen = stamp();
    } catch (const std::exception &error) {
        // The value stays in memory for this run; the next change tries again.
        std::cerr << "quorvane: " << error.what() << '\n';
    }
}

} // namespace quorvane::core
