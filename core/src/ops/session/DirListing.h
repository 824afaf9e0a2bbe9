/// Folder listings of the real file system in the JSON form the file panes read:
/// {"id", "path", "entries": [{"entry_type", "modified_time", "name", "size"}]}. Entry types:
/// 1 folder, 2 link to a folder, 4 file, 5 link to a file. Names beginning with "." are hidden.
/// The functions throw std::runtime_error with a readable reason.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvane::core::DirListing {

struct Options {
    bool showHidden = false;
    bool withLinks = true; ///< false: symbolic links are left out, and never followed
};

/// The entries of one folder.
nlohmann::ordered_json entries(const std::filesystem::path &folder, Options options);
nlohmann::ordered_json listing(int64_t id, const std::string &path, nlohmann::ordered_json entries);
/// Every file below `folder`, named by its path relative to `folder` with "/" between parts.
/// Links to folders are never followed.
nlohmann::ordered_json filesBelow(const std::filesystem::path &folder, Options options);
/// The folders at or below `folder` with no entries (hidden ones not counting when they are
/// left out), as paths relative to `folder`; "" is `folder` itself.
std::vector<std::string> emptyFoldersBelow(const std::filesystem::path &folder, Options options);
/// `base` and a relative path joined with one "/".
std::string joinPath(const std::string &base, const std::string &relative);

bool isHidden(const std::string &name);

} // namespace quorvane::core::DirListing
