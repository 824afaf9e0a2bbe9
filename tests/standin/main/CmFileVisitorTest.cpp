// The demo visitor's file work on this machine's shared folder: copies both ways with their
// records, a cancelled and a failed copy, removals, new folders and renames, and the paths the
// visitor may not reach (outside the folder, through a link).

#include <filesystem>
#include <fstream>

#include "AppEventRecorder.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// Plays a connected visitor who copies, removes, creates and renames files in a temporary shared
// folder. Requests go out through the control channel with the visitor's id, and their outcome is
// checked twice: on disk, and in the log records that an AppEventRecorder for cm collects. Records
// arrive apart from the answers to requests, so tests wait for them before counting. A second
// temporary folder holds the visitor's own files.
class CmFileVisitor : public StandinTest
{
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        m_shared = fs::path(m_sharedDir.path().toStdString());
        m_visitor = fs::path(m_visitorDir.path().toStdString());
        // The shared folder is set before the visitor connects, so no visitor exists without it.
        control().config({{"cm-demo-files-dir", m_shared.string()}});
        // The recorder opens before the connection is made, so that no event of this visitor is
        // missed.
        m_events = std::make_unique<AppEventRecorder>(generalOps(), u"cm"_s);
        // The visitor arrives already authorized, so the file requests need no accepting step
        // first.
        m_id = control().request({{"cmd", "cmConnect"}, {"authorized", true}})["id"];
    }
    // The recorder is released first: left to the fixture's destructor, it would keep its stream
    // open past the base class's TearDown.
    void TearDown() override
    {
        m_events.reset();
        StandinTest::TearDown();
    }

    /// The records of that kind posted so far, decoded.
    std::vector<nlohmann::json> records(const char *kind) const
    {
        // A log event carries its record as JSON text under a key that names the kind, such as
        // transfer or remove. The key therefore serves as the filter, and its value needs a second
        // parse.
        std::vector<nlohmann::json> found;
        for (const auto &event : m_events->named("cm_file_transfer_log")) {
            if (event.contains(kind))
                found.push_back(nlohmann::json::parse(event[kind].get<std::string>()));
        }
        return found;
    }
    /// Waits for the job's last record (done, cancelled or failed) and answers it.
    nlohmann::json finished(int job)
    {
        nlohmann::json last;
        // Progress records have neither done nor cancel set and an empty error, so they are passed
        // over. The records are read anew on each round until one ends the job. After 20 seconds
        // without one the expectation fails and the answer is null.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto &record : records("transfer")) {
                    if (record["id"] == job
                        && (record["done"] || record["cancel"] || record["error"] != ""))
                        last = record;
                }
                return !last.is_null();
            },
            20000));
        return last;
    }
    // Answers the job number without waiting for the copy, which lets a test cancel the job or
    // hand the number to finished().
    int transfer(const char *direction, const std::string &path, const std::string &to = {})
    {
        return control().request({{"cmd", "cmTransfer"}, {"id", m_id}, {"direction", direction},
            {"path", path}, {"to", to}})["job"];
    }
    // The request is taken by value so that the command and visitor id can be added to it. It goes
    // through tryControl because refusals are expected results here, read from the ok field.
    nlohmann::json action(nlohmann::json request)
    {
        request["cmd"] = "cmFileAction";
        request["id"] = m_id;
        return tryControl(request);
    }
    // Missing parent folders are created first, since opening a file does not create them. The
    // temporary stream closes at the end of its statement, so the text can be read back at once.
    static void write(const fs::path &path, const std::string &text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A missing file reads as an empty string, so a comparison with non-empty text also proves
    // that the file exists.
    static std::string read(const fs::path &path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir m_sharedDir, m_visitorDir;
    fs::path m_shared, m_visitor;
    std::unique_ptr<AppEventRecorder> m_events;
    int m_id = 0;
};

TEST_F(CmFileVisitor, CopiesGoBothWaysWithTheirRecords)
{
    write(m_visitor / "out/a.txt", "alpha");
    // With the 5 bytes of "alpha" these 300000 make the expected total of 300005; the empty folder
    // and the link add nothing to it.
    write(m_visitor / "out/sub/b.txt", std::string(300000, 'b'));
    fs::create_directories(m_visitor / "out/empty");
    fs::create_symlink("/etc/hostname", m_visitor / "out/link");

    const int sent = transfer("send", (m_visitor / "out").string());
    const nlohmann::json done = finished(sent);
    EXPECT_EQ(done["done"], true);
    EXPECT_EQ(done["connId"], m_id);
    EXPECT_EQ(done["isRemote"], false);
    EXPECT_EQ(done["totalSize"], 300005);
    EXPECT_EQ(done["finishedSize"], 300005);
    EXPECT_EQ(done["dataSource"], (m_visitor / "out").string());
    EXPECT_EQ(read(m_shared / "out/a.txt"), "alpha");
    EXPECT_EQ(read(m_shared / "out/sub/b.txt").size(), 300000u);
    EXPECT_TRUE(fs::is_directory(m_shared / "out/empty"));
    // symlink_status looks at the link itself. A plain exists() would follow it, and would miss a
    // copied link whose target is absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_shared / "out/link"))) << "links are skipped";

    // The source is relative to the shared folder while the target is a full path on the visitor's
    // side. The last part of the source is kept, so the file lands in back/sub.
    const int received = transfer("receive", "out/sub", (m_visitor / "back").string());
    const nlohmann::json back = finished(received);
    EXPECT_EQ(back["done"], true);
    EXPECT_EQ(back["isRemote"], true);
    EXPECT_EQ(read(m_visitor / "back/sub/b.txt").size(), 300000u);
    // The first record of each job tells the total before any byte.
    EXPECT_EQ(records("transfer").front()["finishedSize"], 0);
}

TEST_F(CmFileVisitor, ACancelledOrFailedCopyEndsWithItsRecord)
{
    control().config({{"cm-demo-files-dir", m_shared.string()}, {"cm-demo-files-rate", "1000000"}});
    write(m_visitor / "big.bin", std::string(4000000, 'x'));
    // The cancel must reach a copy that is still running: the last record has to show fewer than
    // the 4000000 bytes of the file.
    const int slow = transfer("send", (m_visitor / "big.bin").string());
    control().request({{"cmd", "cmCancelTransfer"}, {"job", slow}});
    const nlohmann::json cancelled = finished(slow);
    EXPECT_EQ(cancelled["cancel"], true);
    EXPECT_EQ(cancelled["done"], false);
    EXPECT_LT(cancelled["finishedSize"].get<int64_t>(), 4000000);

    write(m_shared / "x.txt", "x");
    // A plain file stands where the copy needs a folder, so x.txt cannot be placed below it and
    // the job has to end with an error.
    write(m_visitor / "file", "in the way");
    const nlohmann::json failed
        = finished(transfer("receive", "x.txt", (m_visitor / "file").string()));
    EXPECT_NE(failed["error"], "");
    EXPECT_EQ(failed["done"], false);
}

TEST_F(CmFileVisitor, FileActionsChangeTheFolderAndReportEachStep)
{
    ASSERT_TRUE(action({{"action", "create_dir"}, {"path", "made/deeper"}})["ok"]);
    EXPECT_TRUE(fs::is_directory(m_shared / "made/deeper"));
    // One record is expected although two folders were made: it names the requested path, not each
    // level.
    ASSERT_TRUE(QTest::qWaitFor([&] { return records("create_dir").size() == 1; }));
    EXPECT_EQ(records("create_dir")[0]["path"], "made/deeper");
    EXPECT_EQ(records("create_dir")[0]["dir"], true);

    write(m_shared / "made/a.txt", "a");
    write(m_shared / "made/deeper/b.txt", "b");
    ASSERT_TRUE(action({{"action", "rename"}, {"path", "made/a.txt"}, {"newName", "c.txt"}})["ok"]);
    EXPECT_EQ(read(m_shared / "made/c.txt"), "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return records("rename").size() == 1; }));
    EXPECT_EQ(records("rename")[0]["newName"], "c.txt");

    ASSERT_TRUE(action({{"action", "remove"}, {"path", "made"}})["ok"]);
    EXPECT_FALSE(fs::exists(m_shared / "made"));
    // The four records are c.txt, b.txt, made/deeper and made. Fewer would mean that something was
    // removed without being reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return records("remove").size() == 4; }));
    // Files and the folder below first, each reported, then the folder itself.
    const auto removed = records("remove");
    EXPECT_EQ(removed.back()["path"], "made");
    EXPECT_EQ(removed.back()["dir"], true);
    int files = 0;
    for (const auto &record : removed)
        files += record["dir"] == false;
    EXPECT_EQ(files, 2);
}

TEST_F(CmFileVisitor, PathsOutsideTheFolderOrThroughALinkAreRefused)
{
    QTemporaryDir outside;
    const fs::path elsewhere = fs::path(outside.path().toStdString());
    write(elsewhere / "keep.txt", "keep");
    fs::create_symlink(elsewhere, m_shared / "link");
    write(m_shared / "here.txt", "here");
    // Each row is refused for its own reason: leaving through the link or through "..", naming the
    // shared folder itself by an empty path or "/", renaming to a place outside, touching the link
    // itself, or an action that does not exist.
    const std::vector<nlohmann::json> refused = {
        {{"action", "remove"}, {"path", "link/keep.txt"}},
        {{"action", "remove"}, {"path", "../x"}},
        {{"action", "remove"}, {"path", ""}},
        {{"action", "remove"}, {"path", "/"}},
        {{"action", "create_dir"}, {"path", "link/new"}},
        {{"action", "rename"}, {"path", "here.txt"}, {"newName", "../out.txt"}},
        {{"action", "rename"}, {"path", "link"}, {"newName", "x"}},
        {{"action", "unknown"}, {"path", "here.txt"}},
    };
    for (const auto &request : refused) {
        SCOPED_TRACE(request.dump());
        EXPECT_FALSE(action(request)["ok"]);
    }
    EXPECT_EQ(read(elsewhere / "keep.txt"), "keep");
    EXPECT_EQ(read(m_shared / "here.txt"), "here");
    EXPECT_FALSE(fs::exists(elsewhere / "new"));
    EXPECT_FALSE(tryControl({{"cmd", "cmTransfer"}, {"id", 999}, {"direction", "send"},
        {"path", "/etc/hostname"}})["ok"])
        << "no such client";

    // A copy into the folder does not write through the link either.
    const nlohmann::json blocked
        = finished(transfer("send", (elsewhere / "keep.txt").string(), "link"));
    EXPECT_NE(blocked["error"], "");
    // The distance counts the folder's entries: one means that keep.txt is still alone and nothing
    // was written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    // Records can come later than the answers to requests, so the barrier has to precede the check
    // that no removal was reported.
    control().barrier();
    EXPECT_TRUE(records("remove").empty());
}

} // namespace
