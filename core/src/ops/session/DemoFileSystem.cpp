#include "DemoFileSystem.h"

#include "CoreLog.h"
#include "PrivateFiles.h"
#include "WireText.h"

namespace quorvane::core {

namespace fs = std::filesystem;

DemoFileSystem::DemoFileSystem(fs::path root)
    : m_root(std::move(root))
{
}

bool DemoFileSystem::ensureRoot() const
{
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
    if (path.find('\0') != std::string::npos)
        return Walked::refused("Invalid path: it holds a NUL character");
    const std::vector<std::string> parts = pathParts(path);
    for (const std::string &part : parts) {
        if (part == "..")
            return Walked::refused("Refused path " + shown + ": it leaves the peer's file system");
    }
    if (!ensureRoot())
        return Walked::failed("The peer's file system is not available");
    Walked walked = walkBelow(openFolderPath(m_root.string()), parts, makeFolders, shown);
    if (walked && !walked.place.name.empty()) {
        const auto info = statOf(walked.place);
        if (info && S_ISLNK(info->st_mode))
            return Walked::refused("Refused path " + shown + ": it passes through a link");
    }
    return walked;
}

} // namespace quorvane::core
