#include "DirListing.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace quorvane::core::DirListing {

namespace fs = std::filesystem;

namespace {

constexpr int kFolder = 1;
constexpr int kFolderLink = 2;
constexpr int kFile = 4;
constexpr int kFileLink = 5;

[[noreturn]] void fail(const std::string &what, const fs::path &path, const std::string &why)
{
    throw std::runtime_error(what + " " + path.string() + ": " + why);
}

void requireFolder(const fs::path &folder)
{
    struct stat info {
    };
    if (::stat(folder.c_str(), &info) != 0)
        fail("Cannot read", folder, std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        fail("Cannot read", folder, "not a folder");
}

/// The entry's JSON, or null when it is left out.
nlohmann::ordered_json entryOf(const fs::path &path, const std::string &name, Options options)
{
    if (!options.showHidden && isHidden(name))
        return nullptr;
    struct stat info {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return nullptr; // gone meanwhile
    int type = S_ISDIR(info.st_mode) ? kFolder : kFile;
    if (S_ISLNK(info.st_mode)) {
        if (!options.withLinks)
            return nullptr;
        struct stat target {
        };
        const bool reachable = ::stat(path.c_str(), &target) == 0;
        type = reachable && S_ISDIR(target.st_mode) ? kFolderLink : kFileLink;
        if (reachable)
            info = target; // the size and time of what the link names
    }
    nlohmann::ordered_json entry;
    entry["entry_type"] = type;
    entry["modified_time"] = int64_t(info.st_mtime);
    entry["name"] = name;
    entry["size"] = type == kFolder || type == kFolderLink ? 0 : int64_t(info.st_size);
    return entry;
}

template <class Visit> void walk(const fs::path &folder, Options options, Visit visit)
{
    requireFolder(folder);
    std::error_code error;
    fs::recursive_directory_iterator it(
        folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        fail("Cannot read", folder, error.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            fail("Cannot read", folder, error.message());
        const std::string name = it->path().filename().string();
        if (!options.showHidden && isHidden(name)) {
            it.disable_recursion_pending();
            continue;
        }
        visit(*it, it->path().lexically_relative(folder).generic_string());
    }
}

} // namespace

bool isHidden(const std::string &name)
{
    return !name.empty() && name.front() == '.';
}

nlohmann::ordered_json entries(const fs::path &folder, Options options)
{
    requireFolder(folder);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        nlohmann::ordered_json entry = entryOf(it->path(), it->path().filename().string(), options);
        if (!entry.is_null())
            list.push_back(std::move(entry));
    }
    if (error)
        fail("Cannot read", folder, error.message());
    return list;
}

nlohmann::ordered_json listing(int64_t id, const std::string &path, nlohmann::ordered_json entries)
{
    nlohmann::ordered_json list;
    list["id"] = id;
    list["path"] = path;
    list["entries"] = std::move(entries);
    return list;
}

nlohmann::ordered_json filesBelow(const fs::path &folder, Options options)
{
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    walk(folder, options, [&](const fs::directory_entry &entry, const std::string &relative) {
        nlohmann::ordered_json file = entryOf(entry.path(), relative, options);
        if (!file.is_null() && file["entry_type"].get<int>() >= kFile)
            files.push_back(std::move(file));
    });
    return files;
}

std::vector<std::string> emptyFoldersBelow(const fs::path &folder, Options options)
{
    std::vector<std::string> empty;
    auto isEmpty = [&](const fs::path &path) { return entries(path, options).empty(); };
    if (isEmpty(folder))
        empty.emplace_back();
    walk(folder, options, [&](const fs::directory_entry &entry, const std::string &relative) {
        std::error_code error;
        if (entry.is_directory(error) && !entry.is_symlink(error) && isEmpty(entry.path()))
            empty.push_back(relative);
    });
    return empty;
}

std::string joinPath(const std::string &base, const std::string &relative)
{
    if (relative.empty())
        return base;
    if (base.empty() || base.back() == '/')
        return base + relative;
    return base + "/" + relative;
}

} // namespace quorvane::core::DirListing
