/*
 * Creates owner-only folders and replaces files in one step. writeFileAtomically() makes a missing
 * folder through ensurePrivateFolder(), fills a temporary file beside the target, flushes it and
 * renames it over the target, so readers meet either the old content or the new.
 */
#include "PrivateFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "UniqueFd.h"

namespace quorvane::core {

namespace fs = std::filesystem;

std::string ensurePrivateFolder(const fs::path &folder)
{
    if (folder.empty())
        return {};
    // Each missing folder is made by its own mkdir with the mode, never changed afterwards: a
    // chmod would also reach a folder someone else made meanwhile, or one a link points to.
    fs::path made;
    // For "/a/b" this tries "/", "/a" and "/a/b" in turn. EEXIST also comes back for a plain file,
    // hence the stat() afterwards.
    for (const fs::path &part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot make the folder " + made.string() + ": " + std::strerror(errno);
    }
    struct stat info {
    };
    if (::stat(folder.c_str(), &info) != 0)
        return "cannot make the folder " + folder.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "cannot make the folder " + folder.string() + ": something else stands there";
    return {};
}

std::string openFolderWarning(const fs::path &folder)
{
    struct stat info {
    };
    // Any group or other bit counts: 0750 & 077 leaves 050, so it warns. A folder that cannot be
    // examined gives no warning.
    if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & 077) == 0)
        return {};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
    return "the folder " + folder.string() + " (mode " + mode
        + ") is open to other users: they may read or change what is kept there";
}

void writeFileAtomically(const fs::path &file, const std::string &content)
{
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::exists(folder)) {
        if (const std::string why = ensurePrivateFolder(folder); !why.empty())
            throw std::runtime_error(why);
    }
    // In the target's own folder, since rename() cannot cross file systems; the process id keeps
    // two processes from sharing one temporary file.
    const fs::path temp = file.string() + ".tmp." + std::to_string(::getpid());
    auto fail = [&](const std::string &what, const fs::path &path) {
        // Taken before unlink(), which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        throw std::runtime_error(what + " " + path.string() + ": " + why);
    };
    {
        UniqueFd fd(
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd)
            throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
        ::fchmod(fd.get(), 0600); // an old temp file may have had looser bits
        // write() may take only part: after 4 of 10 bytes the next round sends the 6 left.
        for (std::size_t written = 0; written < content.size();) {
            const ssize_t n = ::write(fd.get(), content.data() + written, content.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail("cannot write", file);
            written += std::size_t(n);
        }
        struct timespec now[2] {};
        ::clock_gettime(CLOCK_REALTIME, &now[1]);
        // Leaves the access time alone; only the modification time in now[1] is set.
        now[0].tv_nsec = UTIME_OMIT;
        ::futimens(fd.get(), now);
        // The data must be on disk before the rename, or a crash could leave the new name on
        // incomplete content.
        if (::fsync(fd.get()) != 0)
            fail("cannot write", file);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0)
        fail("cannot replace", file);
}

} // namespace quorvane::core
