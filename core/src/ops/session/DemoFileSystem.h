/// The demo peer's file system: one folder of this machine (the setting demo-files-dir), which the
/// peer shows as "/". Paths come from the application and may be anything: a path with a ".."
/// part, or one that passes through a symbolic link (the entry itself included), is refused and
/// never followed, so nothing outside the folder is ever read or written on the peer's side.
/// The walk holds each folder open on the way (see FolderWalk.h), so the check cannot be raced.
/// A peer on Windows (demo-platform "Windows") speaks Windows paths: the folder is its drive C:,
/// whose root C:\ is also its home; C:\a\b and C:/a/b lie inside it, and "/" names its drive
/// list rather than a folder.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FolderWalk.h"

namespace quorvane::core {

class DemoFileSystem
{
public:
    enum class Style { posix, windows };

    explicit DemoFileSystem(std::filesystem::path root, Style style = Style::posix);

    const std::filesystem::path &root() const { return m_root; }
    bool speaksWindows() const { return m_style == Style::windows; }
    /// The peer's home folder, as it names it.
    std::string home() const { return speaksWindows() ? "C:\\" : "/"; }
    /// Whether the path names a Windows peer's drive list.
    bool isDriveList(std::string_view peerPath) const;
    /// The drive list's entries.
    static nlohmann::ordered_json drives();
    /// A path below `base` (wire text), given with "/" between its parts, in the peer's style.
    std::string join(const std::string &base, const std::string &relative) const;
    /// Makes the folder (owner only) when it is missing; false when that fails.
    bool ensureRoot() const;

    /// Where a path of the peer lies ("" is the home folder), given as wire text. With
    /// `makeFolders` the missing folders on the way are made.
    Walked locate(std::string_view peerPath, bool makeFolders = false) const;

private:
    /// The parts below the folder that a path of the peer names; none when it names no place
    /// on the peer's single drive.
    std::optional<std::vector<std::string>> partsOf(const std::string &path) const;

    std::filesystem::path m_root;
    Style m_style;
};

} // namespace quorvane::core
