/// Entries of a file system named by the folder that holds them, held open, and their name in
/// it. Every step below an opened folder goes through the *at system calls with O_NOFOLLOW, so
/// nothing between the check of a path and its use can swap a part of it for a link, and a
/// folder that is made is made exactly where it was checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "UniqueFd.h"

namespace quorvane::core {

struct Place {
    UniqueFd folder; ///< the folder that holds the entry
    std::string name; ///< the entry's name in it; empty: the folder itself
};

/// A walk's outcome: the place, or why there is none. A refused path is one that must never be
/// followed (a link, "..", a name the peer may not use); a failed one is missing or unreadable.
struct Walked {
    enum class Fault { None, Refused, Failed };
    Place place;
    Fault fault = Fault::None;
    std::string error;
    explicit operator bool() const { return fault == Fault::None; }

    static Walked refused(std::string why) { return {{}, Fault::Refused, std::move(why)}; }
    static Walked failed(std::string why) { return {{}, Fault::Failed, std::move(why)}; }
};

/// The parts of a "/"-separated path, without empty and "." parts.
std::vector<std::string> pathParts(std::string_view path);
/// A bare name for an entry: not empty, not "." or "..", without "/" or NUL.
bool isPlainName(std::string_view name);

/// Opens a folder by its path, following links (this machine's folders the user named).
UniqueFd openFolderPath(const std::string &path);
/// Walks `parts` below the open folder `base`: each folder on the way is opened with O_NOFOLLOW
/// and made (0777 less the umask) when missing and `makeFolders` is set. The last part is the
/// place's name; with no parts the place is `base` itself. `shown` names the path in errors.
Walked walkBelow(UniqueFd base, const std::vector<std::string> &parts, bool makeFolders,
    const std::string &shown);

/// The entry's status; a link's own unless `followLink`. Nothing when it is missing.
std::optional<struct stat> statOf(const Place &place, bool followLink = false);
/// Opens the entry as a folder (a link to one only when `followLink`); -1 with errno set.
UniqueFd openAsFolder(const Place &place, bool followLink = false);
/// Opens the entry for reading, never through a link unless `followLink`.
UniqueFd openForReading(const Place &place, bool followLink = false);

/// The system's text for errno, after `what` and the shown path.
std::string systemError(const std::string &what, const std::string &shown);

} // namespace quorvane::core
