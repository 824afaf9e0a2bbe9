#include "PrivateFiles.h"

#include <cerrno>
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
    std::error_code error;
    fs::create_directories(folder, error);
    struct stat info {
    };
    if (error || ::stat(folder.c_str(), &info) != 0)
        return "cannot make the folder " + folder.string() + ": "
            + (error ? error.message() : std::strerror(errno));
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return "cannot make the folder " + folder.string() + " private: " + std::strerror(errno);
    return {};
}

void writeFileAtomically(const fs::path &file, const std::string &content)
{
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::exists(folder)) {
        if (const std::string why = ensurePrivateFolder(folder); !why.empty())
            throw std::runtime_error(why);
    }
    const fs::path temp = file.string() + ".tmp." + std::to_string(::getpid());
    auto fail = [&](const std::string &what, const fs::path &path) {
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
        now[0].tv_nsec = UTIME_OMIT;
        ::futimens(fd.get(), now);
        if (::fsync(fd.get()) != 0)
            fail("cannot write", file);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0)
        fail("cannot replace", file);
}

} // namespace quorvane::core
