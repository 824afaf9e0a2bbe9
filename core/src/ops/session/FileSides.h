/// The two sides of a file operation: the demo peer, whose paths lie inside its folder (see
/// DemoFileSystem), and this machine, whose paths are the user's own and are taken as they say,
/// links included, up to the entry itself. Paths arrive as wire text. The empty path names
/// nothing on this machine: it never stands for the home folder.
#pragma once

#include <string>

#include "DemoFileSystem.h"
#include "DirListing.h"

namespace quorvane::core {

/// The entry a path of this machine names: its folder, opened, and its name there.
Walked locateLocal(const std::string &path, bool makeFolders = false);

inline Walked locate(const DemoFileSystem &peerFiles, const std::string &path, bool isRemote,
    bool makeFolders = false)
{
    return isRemote ? peerFiles.locate(path, makeFolders) : locateLocal(path, makeFolders);
}

/// As locate(), for an entry to delete or rename: a path that names no entry (the peer's home
/// folder, "/") is refused.
inline Walked locateEntry(const DemoFileSystem &peerFiles, const std::string &path, bool isRemote)
{
    Walked walked = locate(peerFiles, path, isRemote);
    if (walked && walked.place.name.empty())
        return Walked::refused("Refused path " + path + ": it names no entry that can change");
    return walked;
}

/// This machine's listings show links; the peer's leave them out and never follow them.
inline DirListing::Options listingOptions(bool isRemote, bool showHidden)
{
    return {showHidden, !isRemote};
}

} // namespace quorvane::core
