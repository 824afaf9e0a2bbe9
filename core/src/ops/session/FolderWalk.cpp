/*
 * Reaches entries through open folder descriptors, one path part at a time, and opens or inspects
 * them there. pathParts() cuts a path into parts, walkBelow() turns these into a Place, and the
 * functions after it act on that Place. Failures travel in errno, so systemError() has to run
 * before another call can overwrite it.
 */
#include "FolderWalk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorvane::core {

std::vector<std::string> pathParts(std::string_view path)
{
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // "a//./b/" gives "a" and "b". A ".." is kept as a part, so that walkBelow() can refuse it
        // instead of quietly reading the path another way.
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
    }
    return parts;
}

bool isPlainName(std::string_view name)
{
    // The length of 2 is given because a view made from the bare literal would end before the NUL
    // and look for "/" alone.
    return !name.empty() && name != "." && name != ".."
        && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

UniqueFd openFolderPath(const std::string &path)
{
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string systemError(const std::string &what, const std::string &shown)
{
    return what + " " + shown + ": " + std::strerror(errno);
}

Walked walkBelow(UniqueFd base, const std::vector<std::string> &parts, bool makeFolders,
    const std::string &shown)
{
    // The caller opened `base`, so the errno reported here is the one its open left behind.
    if (!base)
        return Walked::failed(systemError("Cannot open", shown));
    UniqueFd folder = std::move(base);
    // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping around. For "a",
    // "b", "c" the loop opens "a" and "b" only.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string &part = parts[i];
        if (!isPlainName(part))
            return Walked::refused(
                "Refused path " + shown + ": it holds the part \"" + part + "\"");
        struct stat info {
        };
        if (::fstatat(folder.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !makeFolders)
                return Walked::failed(systemError("Cannot open", shown));
            // EEXIST means that someone else made the entry since the look above; the open below
            // then decides whether it is usable.
            if (::mkdirat(folder.get(), part.c_str(), 0777) != 0 && errno != EEXIST)
                return Walked::failed(systemError("Cannot create", shown));
        } else if (S_ISLNK(info.st_mode)) {
            return Walked::refused("Refused path " + shown + ": it passes through a link");
        }
        // NB: O_NOFOLLOW holds even when a link replaced the folder since the check above.
        UniqueFd next(
            ::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            if (errno == ELOOP)
                return Walked::refused("Refused path " + shown + ": it passes through a link");
            return Walked::failed(systemError("Cannot open", shown));
        }
        folder = std::move(next);
    }
    Walked walked;
    walked.place.folder = std::move(folder);
    if (!parts.empty()) {
        // The last part is checked as a name but not looked up: it may be missing, or a link,
        // which the functions taking the Place deal with.
        if (!isPlainName(parts.back()))
            return Walked::refused(
                "Refused path " + shown + ": it holds the part \"" + parts.back() + "\"");
        walked.place.name = parts.back();
    }
    return walked;
}

std::optional<struct stat> statOf(const Place &place, bool followLink)
{
    struct stat info {
    };
    const int result = place.name.empty() ? ::fstat(place.folder.get(), &info)
                                          : ::fstatat(place.folder.get(), place.name.c_str(), &info,
                                              followLink ? 0 : AT_SYMLINK_NOFOLLOW);
    if (result != 0)
        return std::nullopt;
    return info;
}

UniqueFd openAsFolder(const Place &place, bool followLink)
{
    // Opening "." yields a descriptor with its own read position, so listing it leaves that of
    // `place.folder` alone.
    if (place.name.empty())
        return UniqueFd(::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return UniqueFd(::openat(place.folder.get(), place.name.c_str(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
}

UniqueFd openForReading(const Place &place, bool followLink)
{
    if (place.name.empty()) {
        // No system call runs on this path, so errno is set by hand for a caller that reports it.
        errno = EISDIR;
        return UniqueFd();
    }
    return UniqueFd(::openat(place.folder.get(), place.name.c_str(),
        O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
}

} // namespace quorvane::core
