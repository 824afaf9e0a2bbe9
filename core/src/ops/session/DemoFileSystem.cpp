/*
 * Turns the paths a client sends into places below one root folder and builds paths in the peer's
 * own notation. In locate(), wire text is decoded, split into parts by partsOf() according to the
 * style, cleared of ".." and then walked from the opened root. Each stage refuses before the next
 * touches the disk. The const methods change no member, so an answer depends only on the path, the
 * style and what the disk holds.
 */
#include "DemoFileSystem.h"

#include <algorithm>

#include "CoreLog.h"
#include "DirListing.h"
#include "PrivateFiles.h"
#include "WireText.h"

namespace quorvane::core {

namespace fs = std::filesystem;

namespace {

bool isWindowsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

DemoFileSystem::DemoFileSystem(fs::path root, Style style)
    : m_root(std::move(root))
    , m_style(style)
{
}

bool DemoFileSystem::isDriveList(std::string_view peerPath) const
{
    return speaksWindows() && peerPath.size() == 1 && isWindowsSeparator(peerPath.front());
}

nlohmann::ordered_json DemoFileSystem::drives()
{
    nlohmann::ordered_json drive;
    drive["entry_type"] = 3;
    drive["modified_time"] = 0;
    drive["name"] = "C:";
    drive["size"] = 0;
    return nlohmann::ordered_json::array({drive});
}

std::string DemoFileSystem::join(const std::string &base, const std::string &relative) const
{
    if (!speaksWindows())
        return DirListing::joinPath(base, relative);
    // Only `relative` is converted; `base` stays as given. "C:\" with "a/b" gives "C:\a\b", and
    // "C:\x" with "a/b" gives "C:\x\a\b".
    std::string below = relative;
    std::replace(below.begin(), below.end(), '/', '\\');
    if (below.empty())
        return base;
    if (base.empty() || isWindowsSeparator(base.back()))
        return base + below;
    return base + "\\" + below;
}

// No value means a refusal, while an empty list means the root itself. In Windows style "C:\a/b"
// loses its first two characters and becomes "/a/b" before the split; "C:a" and "/" are refused.
std::optional<std::vector<std::string>> DemoFileSystem::partsOf(const std::string &path) const
{
    if (!speaksWindows())
        return pathParts(path);
    if (path.empty())
        return std::vector<std::string>(); // the home folder: the drive's root
    // C:, C:\… or C:/…, in either case: the only drive.
    const bool onDriveC = path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':'
        && (path.size() == 2 || isWindowsSeparator(path[2]));
    if (!onDriveC)
        return std::nullopt;
    std::string rest = path.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return pathParts(rest);
}

bool DemoFileSystem::ensureRoot() const
{
    // The error code keeps is_directory() from throwing; a failed query counts as a missing
    // folder.
    std::error_code error;
    if (fs::is_directory(m_root, error))
        return true;
    const std::string why = ensurePrivateFolder(m_root);
    if (!why.empty())
        logLine("the demo peer's folder: " + why);
    return why.empty();
}

Walked DemoFileSystem::locate(std::string_view peerPath, bool makeFolders) const
{
    const std::string shown(peerPath);
    const std::string path = fromWireText(peerPath);
    // System calls taking C strings would end the path at a NUL and so open another entry than the
    // one checked.
    if (path.find('\0') != std::string::npos)
        return Walked::refused("Invalid path: it holds a NUL character");
    const std::optional<std::vector<std::string>> found = partsOf(path);
    if (!found)
        return Walked::refused(
            "Refused path " + shown + ": it names no folder of the peer's drive C:");
    const std::vector<std::string> &parts = *found;
    for (const std::string &part : parts) {
        if (part == "..")
            return Walked::refused("Refused path " + shown + ": it leaves the peer's file system");
    }
    if (!ensureRoot())
        return Walked::failed("The peer's file system is not available");
    Walked walked = walkBelow(openFolderPath(m_root.string()), parts, makeFolders, shown);
    // The last entry is examined here. One that cannot be queried, such as a file yet to be
    // created, passes; an empty name leaves no entry to examine.
    if (walked && !walked.place.name.empty()) {
        const auto info = statOf(walked.place);
        if (info && S_ISLNK(info->st_mode))
            return Walked::refused("Refused path " + shown + ": it passes through a link");
    }
    return walked;
}

} // namespace quorvane::core
