/// The demo peer's file system: one folder of this machine (the setting demo-files-dir), which the
/// peer shows as "/". Paths come from the application and may be anything: a path with a ".."
/// part, or one that passes through a symbolic link (the entry itself included), is refused and
/// never followed, so nothing outside the folder is ever read or written on the peer's side.
/// The walk holds each folder open on the way (see FolderWalk.h), so the check cannot be raced.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "FolderWalk.h"

namespace quorvane::core {

class DemoFileSystem
{
public:
    /// The peer's home folder, as it names it.
    static constexpr const char *kHome = "/";

    explicit DemoFileSystem(std::filesystem::path root);

    const std::filesystem::path &root() const { return m_root; }
    /// Makes the folder (owner only) when it is missing; false when that fails.
    bool ensureRoot() const;

    /// Where a path of the peer lies ("" is the home folder), given as wire text. With
    /// `makeFolders` the missing folders on the way are made.
    Walked locate(std::string_view peerPath, bool makeFolders = false) const;

private:
    std::filesystem::path m_root;
};

} // namespace quorvane::core
