// Session family: reading folders of both machines. This machine's answers come back as the
// call's result; the peer's as "file_dir" and "empty_dirs" events, or a "job_error".

#include "FileSides.h"
#include "JobEvents.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

/// One listing per empty folder at or below `folder`, named below `shownPath`.
nlohmann::ordered_json emptyFolders(
    const std::filesystem::path &folder, const std::string &shownPath, DirListing::Options options)
{
    nlohmann::ordered_json listings = nlohmann::ordered_json::array();
    for (const std::string &relative : DirListing::emptyFoldersBelow(folder, options))
        listings.push_back(DirListing::listing(
            0, DirListing::joinPath(shownPath, relative), nlohmann::ordered_json::array()));
    return listings;
}

Reply fileError(const std::exception &error)
{
    return Reply::failure("FILE_ERROR", error.what());
}

nlohmann::ordered_json answerEvent(
    const char *name, const nlohmann::ordered_json &value, bool isLocal)
{
    nlohmann::ordered_json event = namedEvent(name);
    event["value"] = value.dump();
    event["is_local"] = isLocal ? "true" : "false";
    return event;
}

} // namespace

void registerFileOps(SessionFamily &f)
{
    onSession(f, OpId::session_read_local_dir_sync, [](Session &s, Call &c) {
        const auto folder = locate(s.files(), c.text("path"), false);
        try {
            const auto entries
                = DirListing::entries(folder.path, listingOptions(false, c.boolean("showHidden")));
            return Reply(Value::text(DirListing::listing(0, folder.path.string(), entries).dump()));
        } catch (const std::exception &error) {
            return fileError(error);
        }
    });
    onSession(f, OpId::session_read_local_empty_dirs_recursive_sync, [](Session &s, Call &c) {
        const auto folder = locate(s.files(), c.text("path"), false);
        try {
            return Reply(Value::text(emptyFolders(folder.path, folder.path.string(),
                listingOptions(false, c.boolean("includeHidden")))
                                         .dump()));
        } catch (const std::exception &error) {
            return fileError(error);
        }
    });

    // A refused path fails the request itself; a folder that cannot be read is reported as the
    // peer does, with a "job_error" of id 0.
    onSession(f, OpId::session_read_remote_dir, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const auto folder = s.files().resolve(path);
        if (!folder)
            return Reply::failure("INVALID_PATH", folder.error);
        const std::string shown = path.empty() ? DemoFileSystem::kHome : path;
        try {
            const auto entries = DirListing::entries(
                folder.path, listingOptions(true, c.boolean("includeHidden")));
            s.events().postEvent(
                answerEvent("file_dir", DirListing::listing(0, shown, entries), false));
        } catch (const std::exception &error) {
            s.events().postEvent(jobError(0, 0, error.what()));
        }
        return Reply::ok();
    });
    onSession(f, OpId::session_read_remote_empty_dirs_recursive_sync, [](Session &s, Call &c) {
        const std::string &path = c.text("path");
        const auto folder = s.files().resolve(path);
        if (!folder)
            return Reply::failure("INVALID_PATH", folder.error);
        try {
            nlohmann::ordered_json value;
            value["path"] = path;
            value["empty_dirs"]
                = emptyFolders(folder.path, path.empty() ? DemoFileSystem::kHome : path,
                    listingOptions(true, c.boolean("includeHidden")));
            s.events().postEvent(answerEvent("empty_dirs", value, false));
        } catch (const std::exception &error) {
            return fileError(error);
        }
        return Reply::ok();
    });
    // The files to delete below a folder, on either side, named relative to it.
    onSession(f, OpId::session_read_dir_to_remove_recursive, [](Session &s, Call &c) {
        const int32_t id = c.i32("actId");
        const bool isRemote = c.boolean("isRemote");
        const auto folder = locate(s.files(), c.text("path"), isRemote);
        if (!folder) {
            s.events().postEvent(jobError(id, 0, folder.error));
            return Reply::ok();
        }
        try {
            const auto files = DirListing::filesBelow(
                folder.path, listingOptions(isRemote, c.boolean("showHidden")));
            s.events().postEvent(
                answerEvent("file_dir", DirListing::listing(id, c.text("path"), files), !isRemote));
        } catch (const std::exception &error) {
            s.events().postEvent(jobError(id, 0, error.what()));
        }
        return Reply::ok();
    });
}

} // namespace quorvane::core
