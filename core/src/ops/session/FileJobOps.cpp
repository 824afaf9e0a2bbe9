// Session family: changing files on either machine (delete, create, rename) and the transfer
// jobs between them. Each answers with "job_done" or "job_error" under the job's id; a path of
// the peer that would leave its folder, or a new name with a separator, is refused with a
// "job_error" and touches nothing.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "FileSides.h"
#include "JobEvents.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace fs = std::filesystem;

namespace {

/// Posts the job's outcome: "job_done", or "job_error" with `error`.
void answerJob(Session &s, int32_t id, int32_t fileNum, const std::string &error)
{
    s.events().postEvent(
        error.empty() ? jobEvent("job_done", id, fileNum) : jobError(id, fileNum, error));
}

std::string systemError(const std::string &what, const fs::path &path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

std::string removeFile(const fs::path &path)
{
    struct stat info {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return systemError("Cannot delete", path);
    if (S_ISDIR(info.st_mode))
        return "Cannot delete " + path.string() + ": it is a folder";
    return ::unlink(path.c_str()) == 0 ? std::string() : systemError("Cannot delete", path);
}

std::string createFolder(const fs::path &path)
{
    std::error_code error;
    fs::create_directories(path, error);
    return error ? "Cannot create " + path.string() + ": " + error.message() : std::string();
}

std::string renameEntry(const fs::path &path, const std::string &newName)
{
    if (!DemoFileSystem::isPlainName(newName))
        return "Invalid name: " + newName;
    if (!path.has_parent_path() || path.filename().empty())
        return "Cannot rename " + path.string();
    const fs::path target = path.parent_path() / newName;
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error)))
        return "Cannot rename to " + newName + ": it exists already";
    return ::rename(path.c_str(), target.c_str()) == 0 ? std::string()
                                                       : systemError("Cannot rename", path);
}

/// Removes the empty folders at and below `folder`, deepest first; links are never followed.
std::string removeEmptyFolders(const fs::path &folder)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error)))
        return {};
    std::vector<fs::path> folders;
    for (fs::recursive_directory_iterator it(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            folders.push_back(it->path());
    }
    if (error)
        return "Cannot read " + folder.string() + ": " + error.message();
    std::sort(folders.begin(), folders.end(),
        [](const fs::path &a, const fs::path &b) { return a.string().size() > b.string().size(); });
    for (const fs::path &below : folders)
        ::rmdir(below.c_str()); // a folder that still holds files stays
    return ::rmdir(folder.c_str()) == 0 ? std::string() : systemError("Cannot remove", folder);
}

TransferRequest transferOf(const Call &c)
{
    return {c.i32("actId"), c.text("path"), c.text("to"), c.i32("fileNum"),
        c.boolean("includeHidden"), c.boolean("isRemote")};
}

} // namespace

void registerFileJobOps(SessionFamily &f)
{
    onSession(f, OpId::session_remove_file, [](Session &s, Call &c) {
        const auto file = locateEntry(s.files(), c.text("path"), c.boolean("isRemote"));
        answerJob(s, c.i32("actId"), c.i32("fileNum"), file ? removeFile(file.path) : file.error);
        return Reply::ok();
    });
    onSession(f, OpId::session_create_dir, [](Session &s, Call &c) {
        const auto folder = locate(s.files(), c.text("path"), c.boolean("isRemote"));
        answerJob(s, c.i32("actId"), 0, folder ? createFolder(folder.path) : folder.error);
        return Reply::ok();
    });
    onSession(f, OpId::session_rename_file, [](Session &s, Call &c) {
        const auto entry = locateEntry(s.files(), c.text("path"), c.boolean("isRemote"));
        answerJob(
            s, c.i32("actId"), 0, entry ? renameEntry(entry.path, c.text("newName")) : entry.error);
        return Reply::ok();
    });
    // Awaited by the application, which relies on the folders being gone: fails otherwise.
    onSession(f, OpId::session_remove_all_empty_dirs, [](Session &s, Call &c) {
        const auto folder = locateEntry(s.files(), c.text("path"), c.boolean("isRemote"));
        const std::string why = folder ? removeEmptyFolders(folder.path) : folder.error;
        return why.empty() ? Reply::ok() : Reply::failure("FILE_ERROR", why);
    });

    onSession(f, OpId::session_send_files, [](Session &s, Call &c) {
        s.transfers().send(transferOf(c));
        return Reply::ok();
    });
    onSession(f, OpId::session_add_job, [](Session &s, Call &c) {
        s.transfers().addPaused(transferOf(c));
        return Reply::ok();
    });
    onSession(f, OpId::session_resume_job, [](Session &s, Call &c) {
        if (!s.transfers().resume(c.i32("actId")))
            return Reply::failure("NO_JOB", "no paused job " + std::to_string(c.i32("actId")));
        return Reply::ok();
    });
    onSession(f, OpId::session_cancel_job, [](Session &s, Call &c) {
        s.transfers().cancel(c.i32("actId"));
        return Reply::ok();
    });
    onSession(f, OpId::session_set_confirm_override_file, [](Session &s, Call &c) {
        s.transfers().answerOverwrite(
            c.i32("actId"), c.i32("fileNum"), c.boolean("needOverride"), c.boolean("remember"));
        return Reply::ok();
    });
}

} // namespace quorvane::core
