/// The two sides of a file operation: this machine, whose paths are taken as they are (the
/// empty path is the user's home folder), and the demo peer, whose paths lie inside its folder.
#pragma once

#include <cstdlib>

#include "DemoFileSystem.h"
#include "DirListing.h"

namespace quorvane::core {

inline DemoFileSystem::Resolved locate(
    const DemoFileSystem &peerFiles, const std::string &path, bool isRemote)
{
    if (isRemote)
        return peerFiles.resolve(path);
    if (!path.empty())
        return {path, {}};
    const char *home = std::getenv("HOME");
    return {home && *home ? home : "/", {}};
}

/// As locate(), for an entry to delete or rename: the peer's home folder itself is refused.
inline DemoFileSystem::Resolved locateEntry(
    const DemoFileSystem &peerFiles, const std::string &path, bool isRemote)
{
    DemoFileSystem::Resolved resolved = locate(peerFiles, path, isRemote);
    if (resolved && isRemote
        && resolved.path.lexically_normal() == peerFiles.root().lexically_normal())
        return {{}, "Refused path " + path + ": the peer's home folder stays"};
    return resolved;
}

/// This machine's listings show links; the peer's leave them out and never follow them.
inline DirListing::Options listingOptions(bool isRemote, bool showHidden)
{
    return {showHidden, !isRemote};
}

} // namespace quorvane::core
