/*
 * Turns a path of this machine into an opened parent folder and the bare name of an entry in it,
 * which need not exist yet; error texts show the path as it arrived, not the decoded bytes.
 */
#include "FileSides.h"

#include <filesystem>

#include "WireText.h"

namespace quorvane::core {

Walked locateLocal(const std::string &path, bool makeFolders)
{
    std::string bytes = fromWireText(path);
    if (bytes.empty())
        return Walked::refused("No folder or file given");
    // The system calls take C strings, which would end at the NUL and open another path than the
    // one given.
    if (bytes.find('\0') != std::string::npos)
        return Walked::refused("Invalid path: it holds a NUL character");
    // "/a/b/" becomes "/a/b", so the name is "b" and not empty; the size check keeps a lone "/"
    // whole.
    while (bytes.size() > 1 && bytes.back() == '/')
        bytes.pop_back();
    const std::size_t slash = bytes.rfind('/');
    const std::string name = slash == std::string::npos ? bytes : bytes.substr(slash + 1);
    if (!isPlainName(name)) {
        // "/", or a path ending in "." or "..": the folder itself.
        Walked walked;
        walked.place.folder = openFolderPath(bytes);
        if (!walked.place.folder)
            return Walked::failed(systemError("Cannot open", path));
        return walked;
    }
    const std::string parent
        = slash == std::string::npos ? "." : (slash == 0 ? "/" : bytes.substr(0, slash));
    if (makeFolders) {
        std::error_code ignored; // a failure shows when the folder is opened
        std::filesystem::create_directories(parent, ignored);
    }
    Walked walked;
    walked.place.folder = openFolderPath(parent);
    if (!walked.place.folder)
        return Walked::failed(systemError("Cannot open", path));
    walked.place.name = name;
    return walked;
}

} // namespace quorvane::core
