/// Folder listings in the JSON form the file panes read:
/// {"id", "path", "entries": [{"entry_type", "modified_time", "name", "size"}]}. Entry types:
/// 1 folder, 2 link to a folder, 4 file, 5 link to a file. Names beginning with "." are hidden.
/// Folders are read through open descriptors and never left through a link; names go out as
/// wire text (see WireText.h), so a name that is not UTF-8 is listed too. The functions throw
/// std::runtime_error with a readable reason.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvane::core::DirListing {

struct Options {
    bool showHidden = false;
    bool withLinks = true; ///< false: symbolic links are left out, and never followed
};

/// A file found below a folder.
struct Found {
    std::string relative; ///< its path below the folder, "/" between parts, as bytes
    int type = 4;
    int64_t modified = 0;
    int64_t size = 0;
};

/// The entries of the open folder `folder`; `shown` names it in errors.
nlohmann::ordered_json entries(int folder, const std::string &shown, Options options);
nlohmann::ordered_json listing(int64_t id, const std::string &path, nlohmann::ordered_json entries);
/// The listing of the open folder as JSON text, written straight from the folder's entries
/// (a folder of 100,000 entries would otherwise be as many JSON objects first).
std::string listingText(int64_t id, const std::string &path, int folder, Options options);
/// Every file below the open folder, links to folders never followed.
std::vector<Found> filesBelow(int folder, const std::string &shown, Options options);
/// The files as listing entries, named by their relative paths.
nlohmann::ordered_json entriesOf(const std::vector<Found> &files);
/// The folders at or below the open folder with no entries (as the options list them), as
/// paths relative to it, as bytes; "" is the folder itself.
std::vector<std::string> emptyFoldersBelow(int folder, const std::string &shown, Options options);
/// `base` and a relative path joined with one "/".
std::string joinPath(const std::string &base, const std::string &relative);

bool isHidden(const std::string &name);

/// Calls `visit` with the name of each entry of the open folder but "." and "..".
void forEachName(
    int folder, const std::string &shown, const std::function<void(const char *)> &visit);

} // namespace quorvane::core::DirListing
