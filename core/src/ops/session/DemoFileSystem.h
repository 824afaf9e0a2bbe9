/// The demo peer's file system: one folder of this machine (the setting demo-files-dir), which the
/// peer shows as "/". Paths come from the application and may be anything: a path with a ".."
/// part, or one that passes through a symbolic link, is refused and never followed, so nothing
/// outside the folder is ever read or written on the peer's side.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane::core {

class DemoFileSystem
{
public:
    /// The peer's home folder, as it names it.
    static constexpr const char *kHome = "/";

    struct Resolved {
        std::filesystem::path path; ///< on this machine
        std::string error; ///< why the path was refused; empty when it was not
        explicit operator bool() const { return error.empty(); }
    };

    explicit DemoFileSystem(std::filesystem::path root);

    const std::filesystem::path &root() const { return m_root; }
    /// Makes the folder (owner only) when it is missing; false when that fails.
    bool ensureRoot() const;

    /// Where a path of the peer lies on this machine ("" is the home folder).
    Resolved resolve(std::string_view peerPath) const;
    /// A bare name for a new or renamed entry: not empty, not "." or "..", and without "/",
    /// "\" or NUL.
    static bool isPlainName(std::string_view name);

private:
    std::filesystem::path m_root;
};

} // namespace quorvane::core
