// Session family: changing files on either machine (delete, create, rename) and the transfer
// jobs between them. Each answers with "job_done" or "job_error" under the job's id; a path of
// the peer that would leave its folder, or a new name with a separator, is refused with a
// "job_error" and touches nothing. Entries are changed through their open folder (*at calls),
// never through a link.

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSides.h"
#include "JobEvents.h"
#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"
#include "TransferMemory.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// Posts the job's outcome: "job_done", or "job_error" with `error`.
void answerJob(Session &s, int32_t id, int32_t fileNum, const std::string &error)
{
    s.events().postEvent(
        error.empty() ? jobEvent("job_done", id, fileNum) : jobError(id, fileNum, error));
}

std::string removeFile(const Place &file, const std::string &shown)
{
    const auto info = statOf(file);
    if (!info)
        return systemError("Cannot delete", shown);
    if (S_ISDIR(info->st_mode))
        return "Cannot delete " + shown + ": it is a folder";
    return ::unlinkat(file.folder.get(), file.name.c_str(), 0) == 0
        ? std::string()
        : systemError("Cannot delete", shown);
}

std::string createFolder(const Place &folder, const std::string &shown)
{
    if (folder.name.empty() || ::mkdirat(folder.folder.get(), folder.name.c_str(), 0777) == 0)
        return {};
    const int error = errno;
    const auto info = statOf(folder);
    if (error == EEXIST && info && S_ISDIR(info->st_mode))
        return {}; // there already
    errno = error;
    return systemError("Cannot create", shown);
}

std::string renameEntry(const Place &entry, const std::string &shown, const std::string &newName)
{
    const std::string name = fromWireText(newName);
    if (!isPlainName(name))
        return "Invalid name: " + newName;
    // NB: RENAME_NOREPLACE: a rename never replaces an entry, not even one made meanwhile.
    if (::renameat2(entry.folder.get(), entry.name.c_str(), entry.folder.get(), name.c_str(),
            RENAME_NOREPLACE)
        == 0)
        return {};
    if (errno == EEXIST)
        return "Cannot rename to " + newName + ": it exists already";
    return systemError("Cannot rename", shown);
}

/// Removes the empty folders at and below the entry, deepest first; links are never followed
/// and folders that still hold files stay.
std::string removeEmptyFolders(const Place &entry, const std::string &shown)
{
    const auto info = statOf(entry);
    if (!info)
        return errno == ENOENT ? std::string() : systemError("Cannot remove", shown);
    std::function<void(int)> clear = [&](int folder) {
        std::vector<std::string> below;
        try {
            DirListing::forEachName(folder, shown, [&](const char *name) {
                struct stat item {
                };
                if (::fstatat(folder, name, &item, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(item.st_mode))
                    below.emplace_back(name);
            });
        } catch (const std::exception &) {
            // what cannot be read stays, and so does the folder: the last step reports it
        }
        for (const std::string &name : below) {
            const UniqueFd sub(
                ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub)
                clear(sub.get());
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR); // one that still holds files stays
        }
    };
    if (const UniqueFd folder = openAsFolder(entry))
        clear(folder.get());
    return ::unlinkat(entry.folder.get(), entry.name.c_str(), AT_REMOVEDIR) == 0
        ? std::string()
        : systemError("Cannot remove", shown);
}

TransferRequest transferOf(const Call &c)
{
    return {c.i32("actId"), c.text("path"), c.text("to"), c.i32("fileNum"),
        c.boolean("includeHidden"), c.boolean("isRemote")};
}

} // namespace

void registerFileJobOps(SessionFamily &f)
{
    onSession(f, op::session_remove_file, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const Walked file = locateEntry(s.files(), path, c.boolean("isRemote"));
        answerJob(
            s, c.i32("actId"), c.i32("fileNum"), file ? removeFile(file.place, path) : file.error);
        return Reply::ok();
    });
    onSession(f, op::session_create_dir, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const Walked folder = locate(s.files(), path, c.boolean("isRemote"), true);
        answerJob(s, c.i32("actId"), 0, folder ? createFolder(folder.place, path) : folder.error);
        return Reply::ok();
    });
    onSession(f, op::session_rename_file, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const Walked entry = locateEntry(s.files(), path, c.boolean("isRemote"));
        answerJob(s, c.i32("actId"), 0,
            entry ? renameEntry(entry.place, path, c.text("newName")) : entry.error);
        return Reply::ok();
    });
    // Awaited by the application, which relies on the folders being gone: fails otherwise.
    onSession(f, op::session_remove_all_empty_dirs, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const Walked folder = locateEntry(s.files(), path, c.boolean("isRemote"));
        const std::string why = folder ? removeEmptyFolders(folder.place, path) : folder.error;
        return why.empty() ? Reply::ok() : Reply::failure("FILE_ERROR", why);
    });

    onSession(f, op::session_send_files, [](Session &s, Call &c) {
        s.transfers().send(transferOf(c));
        return Reply::ok();
    });
    onSession(f, op::session_add_job, [](Session &s, Call &c) {
        s.transfers().addPaused(transferOf(c));
        return Reply::ok();
    });
    onSession(f, op::session_resume_job, [](Session &s, Call &c) {
        if (!s.transfers().resume(c.i32("actId")))
            return Reply::failure("NO_JOB", "no paused job " + std::to_string(c.i32("actId")));
        return Reply::ok();
    });
    onSession(f, op::session_cancel_job, [](Session &s, Call &c) {
        s.transfers().cancel(c.i32("actId"));
        return Reply::ok();
    });
    // Tests: the next transfer to reach file "fileNum" fails there, as a full disk ("no-space",
    // half the file written) or a refused write ("no-permission").
    f.core.addControlCommand("failTransferAt", [](const nlohmann::json &request) {
        const std::string fault = request.value("fault", std::string("no-space"));
        if (fault != "no-space" && fault != "no-permission")
            throw std::invalid_argument("failTransferAt: fault is no-space or no-permission");
        TransferMemory::instance().planFault({request.value("fileNum", 0),
            fault == "no-space" ? TransferMemory::Fault::NoSpace
                                : TransferMemory::Fault::NoPermission});
        return nlohmann::json::object();
    });
    // Tests: no interrupted jobs kept and no fault planned.
    f.core.addControlCommand("forgetTransfers", [](const nlohmann::json &) {
        TransferMemory::instance().reset();
        return nlohmann::json::object();
    });
    onSession(f, op::session_set_confirm_override_file, [](Session &s, Call &c) {
        s.transfers().answerOverwrite(
            c.i32("actId"), c.i32("fileNum"), c.boolean("needOverride"), c.boolean("remember"));
        return Reply::ok();
    });
}

} // namespace quorvane::core
