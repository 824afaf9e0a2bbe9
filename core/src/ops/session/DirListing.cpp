/*
 * Reads open folders entry by entry and turns them into JSON listings or lists of paths.
 * forEachName supplies the names, examine decides under the options whether a name counts and what
 * it is, and the listing and walking functions differ in what they do with the result. The two
 * recursive walks open each subfolder relative to its parent's descriptor, so a path is never
 * resolved again from the top. Descriptors passed in stay the caller's and must remain open during
 * the call.
 */
#include "DirListing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "UniqueFd.h"
#include "WireText.h"

namespace quorvane::core::DirListing {

namespace {

// filesBelow tells files from folders with `>= kFile`, so both file types must stay above both
// folder types.
constexpr int kFolder = 1;
constexpr int kFolderLink = 2;
constexpr int kFile = 4;
constexpr int kFileLink = 5;

// Takes the reason from errno, so nothing that may change errno can come between the failed call
// and this one.
[[noreturn]] void fail(const std::string &shown)
{
    throw std::runtime_error("Cannot read " + shown + ": " + std::strerror(errno));
}

/// The entry's type, time and size, or nothing when it is left out.
std::optional<Found> examine(int folder, const std::string &name, Options options)
{
    if (!options.showHidden && isHidden(name))
        return std::nullopt;
    struct stat info {
    };
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt; // gone meanwhile
    // Whatever is not a folder counts as a file here, sockets and devices included.
    int type = S_ISDIR(info.st_mode) ? kFolder : kFile;
    if (S_ISLNK(info.st_mode)) {
        if (!options.withLinks)
            return std::nullopt;
        struct stat target {
        };
        const bool reachable = ::fstatat(folder, name.c_str(), &target, 0) == 0;
        // A link to a folder becomes 2. A broken link becomes 5, like a link to a file, and keeps
        // the link's own time and size.
        type = reachable && S_ISDIR(target.st_mode) ? kFolderLink : kFile;
        type = type == kFile ? kFileLink : type;
        if (reachable)
            info = target; // the size and time of what the link names
    }
    const bool isFolder = type == kFolder || type == kFolderLink;
    return Found {name, type, int64_t(info.st_mtime), isFolder ? 0 : int64_t(info.st_size)};
}

/// `text` (valid UTF-8) as a JSON string.
void appendJsonText(std::string &out, std::string_view text)
{
    out += '"';
    // The cast below matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
    // pass for control characters.
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The keys keep this order in the output; listingText writes the same four by hand, so change both
// together.
nlohmann::ordered_json entryJson(const Found &found)
{
    nlohmann::ordered_json entry;
    entry["entry_type"] = found.type;
    entry["modified_time"] = found.modified;
    entry["name"] = toWireText(found.relative);
    entry["size"] = found.size;
    return entry;
}

/// Opens a folder below `folder` that is no link.
UniqueFd openBelow(int folder, const std::string &name)
{
    return UniqueFd(
        ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

bool isHidden(const std::string &name)
{
    return !name.empty() && name.front() == '.';
}

// The position in the folder is shared through the descriptor, so `visit` must not list the same
// descriptor again.
void forEachName(
    int folder, const std::string &shown, const std::function<void(const char *)> &visit)
{
    // closedir also closes the descriptor it was given, so the stream gets a copy and the caller's
    // stays open.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        // close may overwrite errno, which fail still needs.
        const int error = errno;
        if (copy >= 0)
            ::close(copy);
        errno = error;
        fail(shown);
    }
    ::rewinddir(dir); // the copy shares its position with the original
    // Closes the stream also when `visit` or fail throws.
    std::unique_ptr<DIR, int (*)(DIR *)> owned(dir, &::closedir);
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, and
        // `visit` may have left it set.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                fail(shown);
            return;
        }
        // Without this the recursive walks would enter "." again and again, and no folder would
        // count as empty.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            visit(entry->d_name);
    }
}

nlohmann::ordered_json entries(int folder, const std::string &shown, Options options)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    forEachName(folder, shown, [&](const char *name) {
        if (const auto found = examine(folder, name, options))
            list.push_back(entryJson(*found));
    });
    return list;
}

std::string listingText(int64_t id, const std::string &path, int folder, Options options)
{
    std::string text = "{\"id\":" + std::to_string(id) + ",\"path\":";
    appendJsonText(text, validUtf8(path));
    text += ",\"entries\":[";
    bool first = true;
    forEachName(folder, path, [&](const char *name) {
        const std::optional<Found> found = examine(folder, name, options);
        if (!found)
            return;
        // The comma goes before every entry but the first written, so entries left out leave no
        // stray comma.
        text += first ? "{\"entry_type\":" : ",{\"entry_type\":";
        first = false;
        text += std::to_string(found->type);
        text += ",\"modified_time\":";
        text += std::to_string(found->modified);
        text += ",\"name\":";
        appendJsonText(text, toWireText(found->relative));
        text += ",\"size\":";
        text += std::to_string(found->size);
        text += '}';
    });
    text += "]}";
    return text;
}

nlohmann::ordered_json listing(int64_t id, const std::string &path, nlohmann::ordered_json entries)
{
    nlohmann::ordered_json list;
    list["id"] = id;
    list["path"] = path;
    list["entries"] = std::move(entries);
    return list;
}

// A subfolder that cannot be opened is skipped, but a read error at any depth ends the whole walk
// with an exception naming the top folder.
std::vector<Found> filesBelow(int folder, const std::string &shown, Options options)
{
    std::vector<Found> files;
    std::function<void(int, const std::string &)> walk = [&](int at, const std::string &prefix) {
        forEachName(at, shown, [&](const char *name) {
            std::optional<Found> found = examine(at, name, options);
            if (!found)
                return;
            if (found->type == kFolder) {
                const UniqueFd below = openBelow(at, name);
                if (below) // a folder swapped for a link meanwhile is left out
                    walk(below.get(), DirListing::joinPath(prefix, name));
            } else if (found->type >= kFile) {
                // examine filled in the bare name; with prefix "a/b" the name "c.txt" becomes
                // "a/b/c.txt".
                found->relative = DirListing::joinPath(prefix, name);
                files.push_back(std::move(*found));
            }
        });
    };
    walk(folder, {});
    return files;
}

nlohmann::ordered_json entriesOf(const std::vector<Found> &files)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Found &file : files)
        list.push_back(entryJson(file));
    return list;
}

// A folder holding only hidden files counts as empty when those are not shown. If "a" holds just
// the empty folder "b", the result is "a/b" without "a".
std::vector<std::string> emptyFoldersBelow(int folder, const std::string &shown, Options options)
{
    std::vector<std::string> empty;
    std::function<void(int, const std::string &)> walk = [&](int at, const std::string &relative) {
        bool hasEntries = false;
        forEachName(at, shown, [&](const char *name) {
            const std::optional<Found> found = examine(at, name, options);
            if (!found)
                return;
            // Set before the subfolder is opened, so one that cannot be opened still keeps its
            // parent from counting as empty.
            hasEntries = true;
            if (found->type != kFolder)
                return;
            if (const UniqueFd below = openBelow(at, name))
                walk(below.get(), DirListing::joinPath(relative, name));
        });
        if (!hasEntries)
            empty.push_back(relative);
    };
    walk(folder, {});
    return empty;
}

// "/" and "a" give "/a", "" and "a" give "a", "/x" and "a" give "/x/a"; an empty relative path
// gives the base unchanged.
std::string joinPath(const std::string &base, const std::string &relative)
{
    if (relative.empty())
        return base;
    if (base.empty() || base.back() == '/')
        return base + relative;
    return base + "/" + relative;
}

} // namespace quorvane::core::DirListing
