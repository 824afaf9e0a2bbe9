// Session family: reading folders of both machines. This machine's answers come back as the
// call's result; the peer's as "file_dir" and "empty_dirs" events, or a "job_error".

#include "FileSides.h"
#include "JobEvents.h"
#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// The folder a place names, opened (through a link only on this machine); throws when it
/// cannot be read.
UniqueFd folderOf(const Place &place, bool isRemote, const std::string &shown)
{
    UniqueFd folder = openAsFolder(place, !isRemote);
    if (!folder)
        throw std::runtime_error(systemError("Cannot read", shown));
    return folder;
}

/// One listing per empty folder at or below the place, named below `shown` by `join`.
template <class Join>
nlohmann::ordered_json emptyFolders(const Place &place, bool isRemote, const std::string &shown,
    DirListing::Options options, Join join)
{
    const UniqueFd folder = folderOf(place, isRemote, shown);
    nlohmann::ordered_json listings = nlohmann::ordered_json::array();
    for (const std::string &relative : DirListing::emptyFoldersBelow(folder.get(), shown, options))
        listings.push_back(DirListing::listing(
            0, join(shown, toWireText(relative)), nlohmann::ordered_json::array()));
    return listings;
}

/// The listing of the folder a place names, as JSON text, named `shown`.
std::string listingOf(
    const Place &place, bool isRemote, const std::string &shown, DirListing::Options options)
{
    const UniqueFd folder = folderOf(place, isRemote, shown);
    return DirListing::listingText(0, shown, folder.get(), options);
}

Reply fileError(const std::string &error)
{
    return Reply::failure("FILE_ERROR", error);
}

nlohmann::ordered_json answerEvent(const char *name, std::string value, bool isLocal)
{
    nlohmann::ordered_json event = namedEvent(name);
    event["value"] = std::move(value);
    event["is_local"] = isLocal ? "true" : "false";
    return event;
}

nlohmann::ordered_json answerEvent(
    const char *name, const nlohmann::ordered_json &value, bool isLocal)
{
    return answerEvent(name, jsonText(value), isLocal);
}

} // namespace

void registerFileOps(SessionFamily &f)
{
    onSession(f, op::session_read_local_dir_sync, [](Session &, Call &c) {
        const std::string &path = c.text("path");
        const Walked folder = locateLocal(path);
        if (!folder)
            return fileError(folder.error);
        try {
            return Reply(Value::text(listingOf(
                folder.place, false, path, listingOptions(false, c.boolean("showHidden")))));
        } catch (const std::exception &error) {
            return fileError(error.what());
        }
    });
    onSession(f, op::session_read_local_empty_dirs_recursive_sync, [](Session &, Call &c) {
        const std::string &path = c.text("path");
        const Walked folder = locateLocal(path);
        if (!folder)
            return fileError(folder.error);
        try {
            return Reply(Value::text(jsonText(emptyFolders(folder.place, false, path,
                listingOptions(false, c.boolean("includeHidden")), DirListing::joinPath))));
        } catch (const std::exception &error) {
            return fileError(error.what());
        }
    });

    // A refused path fails the request itself; a folder that cannot be read is reported as the
    // peer does, with a "job_error" of id 0. The answer names the folder as it was asked for.
    onSession(f, op::session_read_remote_dir, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        if (s.files().isDriveList(path)) {
            s.events().postEvent(answerEvent(
                "file_dir", DirListing::listing(0, path, DemoFileSystem::drives()), false));
            return Reply::ok();
        }
        const Walked folder = s.files().locate(path);
        if (folder.fault == Walked::Fault::Refused)
            return Reply::failure("INVALID_PATH", folder.error);
        const std::string shown = path.empty() ? s.files().home() : path;
        try {
            if (!folder)
                throw std::runtime_error(folder.error);
            s.events().postEvent(answerEvent("file_dir",
                listingOf(
                    folder.place, true, shown, listingOptions(true, c.boolean("includeHidden"))),
                false));
        } catch (const std::exception &error) {
            s.events().postEvent(jobError(0, 0, error.what()));
        }
        return Reply::ok();
    });
    onSession(f, op::session_read_remote_empty_dirs_recursive_sync, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const Walked folder = s.files().locate(path);
        if (folder.fault == Walked::Fault::Refused)
            return Reply::failure("INVALID_PATH", folder.error);
        try {
            if (!folder)
                throw std::runtime_error(folder.error);
            nlohmann::ordered_json value;
            value["path"] = path;
            const DemoFileSystem &files = s.files();
            value["empty_dirs"]
                = emptyFolders(folder.place, true, path.empty() ? files.home() : path,
                    listingOptions(true, c.boolean("includeHidden")),
                    [&files](const std::string &base, const std::string &relative) {
                        return files.join(base, relative);
                    });
            s.events().postEvent(answerEvent("empty_dirs", value, false));
        } catch (const std::exception &error) {
            return fileError(error.what());
        }
        return Reply::ok();
    });
    // The files to delete below a folder, on either side, named relative to it.
    onSession(f, op::session_read_dir_to_remove_recursive, [](Session &s, Call &c) {
        const int32_t id = c.i32("actId");
        const bool isRemote = c.boolean("isRemote");
        const std::string &path = c.text("path");
        const Walked folder = locate(s.files(), path, isRemote);
        if (!folder) {
            s.events().postEvent(jobError(id, 0, folder.error));
            return Reply::ok();
        }
        try {
            const UniqueFd opened = folderOf(folder.place, isRemote, path);
            auto files = DirListing::filesBelow(
                opened.get(), path, listingOptions(isRemote, c.boolean("showHidden")));
            if (isRemote) {
                for (DirListing::Found &file : files) // named in the peer's style
                    file.relative = s.files().join({}, file.relative);
            }
            s.events().postEvent(answerEvent("file_dir",
                DirListing::listing(id, path, DirListing::entriesOf(files)), !isRemote));
        } catch (const std::exception &error) {
            s.events().postEvent(jobError(id, 0, error.what()));
        }
        return Reply::ok();
    });
}

} // namespace quorvane::core
