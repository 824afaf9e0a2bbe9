#include "DemoFileSystem.h"

#include <iostream>
#include <sys/stat.h>

namespace quorvane::core {

namespace fs = std::filesystem;

DemoFileSystem::DemoFileSystem(fs::path root)
    : m_root(std::move(root))
{
}

bool DemoFileSystem::ensureRoot() const
{
    std::error_code error;
    if (fs::is_directory(m_root, error))
        return true;
    fs::create_directories(m_root, error);
    if (!error)
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error)
        std::cerr << "quorvane: cannot make the demo peer's folder " << m_root << ": "
                  << error.message() << '\n';
    return !error;
}

bool DemoFileSystem::isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".."
        && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

DemoFileSystem::Resolved DemoFileSystem::resolve(std::string_view peerPath) const
{
    const std::string shown(peerPath);
    if (peerPath.find('\0') != std::string_view::npos)
        return {{}, "Invalid path: it holds a NUL character"};
    if (!ensureRoot())
        return {{}, "The peer's file system is not available"};
    fs::path path = m_root;
    bool checking = true; // parts after the first missing one cannot be links
    while (!peerPath.empty()) {
        const std::size_t slash = peerPath.find('/');
        const std::string_view part = peerPath.substr(0, slash);
        peerPath
            = slash == std::string_view::npos ? std::string_view() : peerPath.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return {{}, "Refused path " + shown + ": it leaves the peer's file system"};
        path /= part;
        struct stat info {
        };
        if (checking && ::lstat(path.c_str(), &info) != 0) {
            checking = false;
        } else if (checking && S_ISLNK(info.st_mode)) {
            return {{}, "Refused path " + shown + ": it passes through a link"};
        }
    }
    return {path, {}};
}

} // namespace quorvane::core
