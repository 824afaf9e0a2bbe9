// The demo peer's file system confined to its folder, this machine's folders as they are, and
// the jobs between them: transfers with progress and overwrite questions, deletion, folders.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

// Creates missing parent folders and replaces earlier content, so a test can call it again on the
// same path to change a file. The assertion only leaves this helper: after a failed open the
// calling test goes on, with a failure recorded.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that can't be opened gives "(missing)" rather than empty bytes, so a comparison tells an
// absent file from an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Sorted, so that expectations don't depend on the order in which a folder was read. For the
// folder "sub" it gives "b.txt", then "deep".
QStringList namesOf(const json &listing)
{
    QStringList names;
    for (const json &entry : listing["entries"])
        names.append(QString::fromStdString(entry["name"]));
    names.sort();
    return names;
}

} // namespace

// Gives each test a connected file transfer session and three temporary folders: the peer's whole
// file system, a folder outside it that must stay untouched, and one for this machine's side.
// Operations answer in two ways: a call can fail at once, read through failureOf, or be accepted
// and report later through an event. Events stay in the session and are counted from its start, so
// a test needs a fresh job id or the right event number to find its own answer.
class DemoFiles : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The peer's folder has to be in the settings before the session is created and started
        // below. Later config calls add to these settings: the Windows test sets only the platform
        // and still lists this folder.
        control().config({{"demo-files-dir", peerDir.path().toStdString()}});
        writeFile(peerDir.filePath(u"a.txt"_s), "alpha");
        writeFile(peerDir.filePath(u".hidden"_s), "h");
        writeFile(peerDir.filePath(u"sub/b.txt"_s), "beta");
        writeFile(peerDir.filePath(u"sub/deep/c.txt"_s), "gamma");
        // Stands as bait: its content and its being alone in the folder are what the escape tests
        // check afterwards.
        writeFile(outside.filePath(u"secret.txt"_s), "secret");
        session = std::make_unique<DemoSession>(core());
        ASSERT_EQ(session->add(DemoSession::Kind::FileTransfer), QString());
        session->start();
        // The tests send requests straight away, so the set-up ends only once the peer has
        // introduced itself.
        ASSERT_TRUE(session->waitForEvent("peer_info").is_object());
    }

    void TearDown() override
    {
        session.reset(); // closes it while the binding is still there
        CoreTest::TearDown();
    }

    /// The "job_done" or "job_error" that answers the job.
    json outcomeOf(int32_t id)
    {
        // Stays null when the job doesn't answer within five seconds, since the result of the wait
        // is dropped. Callers see that as a "name" that doesn't match.
        json found;
        (void)QTest::qWaitFor(
            [&] {
                // Searches all events since the session began, so a job id used twice in a test
                // would find the earlier answer too. If a job has both events, the error wins
                // because it is looked for last.
                for (const char *name : {"job_done", "job_error"}) {
                    for (const json &event : session->events(name)) {
                        if (event["id"] == std::to_string(id))
                            found = event;
                    }
                }
                return !found.is_null();
            },
            5000);
        return found;
    }

    /// The listing of the `nth` "file_dir" event.
    json listing(int nth = 1)
    {
        // The number counts every "file_dir" event of the session from 1, including the ones a
        // test didn't look at. The listing is JSON text inside the event's "value" and needs a
        // second parse; without an event the result is null.
        json event = session->waitForEvent("file_dir", nth);
        return event.is_object() ? json::parse(event["value"].get<std::string>()) : json();
    }

    QTemporaryDir peerDir;
    QTemporaryDir outside;
    QTemporaryDir local;
    std::unique_ptr<DemoSession> session;
};

TEST_F(DemoFiles, ThePeerShowsItsFolderAsItsWholeFileSystem)
{
    const QUuid id = session->id();
    // An empty path asks for the peer's home, which is its root "/". The last argument leaves
    // hidden files out, so ".hidden" must not appear among the names.
    EXPECT_EQ(failureOf(sessionOps().sessionReadRemoteDir(id, QString(), false)), QString());
    const json home = listing();
    EXPECT_EQ(home["path"], "/");
    EXPECT_EQ(namesOf(home), (QStringList {u"a.txt"_s, u"sub"_s}));
    EXPECT_EQ(session->events("file_dir").front()["is_local"], "false");

    EXPECT_EQ(failureOf(sessionOps().sessionReadRemoteDir(id, u"/sub"_s, true)), QString());
    const json sub = listing(2);
    EXPECT_EQ(sub["path"], "/sub");
    EXPECT_EQ(namesOf(sub), (QStringList {u"b.txt"_s, u"deep"_s}));
    // Checks both directions at once: the folder "deep" must have a type below 3, and the file
    // "b.txt" must not.
    for (const json &entry : sub["entries"])
        EXPECT_EQ(entry["entry_type"].get<int>() < 3, entry["name"] == "deep");

    // The request itself is accepted; the failure arrives later as an event. A plain folder read
    // has no job of its own and is answered under id 0.
    EXPECT_EQ(failureOf(sessionOps().sessionReadRemoteDir(id, u"/missing"_s, false)), QString());
    EXPECT_EQ(outcomeOf(0)["name"], "job_error") << "an unreadable folder fails the waiting read";

    // This machine's folders are read as they are.
    writeFile(local.filePath(u"here.txt"_s), "here");
    const json mine = json::parse(
        testcore::resultOf(sessionOps().sessionReadLocalDirSync(id, local.path(), false))
            .toStdString());
    EXPECT_EQ(mine["path"], local.path().toStdString());
    EXPECT_EQ(namesOf(mine), QStringList {u"here.txt"_s});
    // A local read returns its listing directly, so a missing folder fails the call instead of
    // sending an event.
    EXPECT_FALSE(
        failureOf(sessionOps().sessionReadLocalDirSync(id, local.filePath(u"nope"_s), false))
            .isEmpty());

    // This request is answered with the first "empty_dirs" event, which is why the one made after
    // creating "sub/empty" is awaited as number 2.
    EXPECT_EQ(failureOf(sessionOps().sessionReadRemoteEmptyDirsRecursiveSync(id, u"/"_s, false)),
        QString());
    QDir(peerDir.path()).mkpath(u"sub/empty"_s);
    EXPECT_EQ(failureOf(sessionOps().sessionReadRemoteEmptyDirsRecursiveSync(id, u"/sub"_s, false)),
        QString());
    const json empty
        = json::parse(session->waitForEvent("empty_dirs", 2)["value"].get<std::string>());
    EXPECT_EQ(empty["path"], "/sub");
    ASSERT_EQ(empty["empty_dirs"].size(), 1u);
    EXPECT_EQ(empty["empty_dirs"][0]["path"], "/sub/empty");
}

// Refusals come in two forms. Jobs are accepted and then end in "job_error" under their own id,
// while a folder listing fails the call itself with INVALID_PATH.
TEST_F(DemoFiles, PathsThatWouldLeaveThePeersFolderAreRefused)
{
    // The path "/link" contains no ".." and looks as if it were inside the root, so only following
    // the link shows that it leads out.
    ASSERT_TRUE(QFile::link(outside.path(), peerDir.filePath(u"link"_s)));
    const QUuid id = session->id();
    // Both temporary folders have the same parent, so this path would really arrive if it were
    // followed: from /tmp/p, "/../o" leads to /tmp/p/../o, which is /tmp/o. A refusal therefore
    // can't be mistaken for a path that merely doesn't exist.
    const QString escape = u"/../"_s + QFileInfo(outside.path()).fileName();
    writeFile(local.filePath(u"up.txt"_s), "upload");

    // The call is kept as a function so that it runs inside the loop, under the trace with its
    // name. Each case has its own job number, which outcomeOf needs to tell the answers apart.
    struct Case {
        const char *name;
        int32_t job;
        std::function<QFuture<void>()> call;
    };
    const Case cases[] = {
        {"create a folder above the root", 1,
            [&] { return sessionOps().sessionCreateDir(id, 1, escape + u"/made"_s, true); }},
        {"rename with a parent in the new name", 2,
            [&] {
                return sessionOps().sessionRenameFile(
                    id, 2, u"/a.txt"_s, u"../renamed.txt"_s, true);
            }},
        {"rename with a separator in the new name", 3,
            [&] {
                // The target would stay inside the peer's folder, yet it is refused: a rename
                // takes a bare name and can't move an entry to another folder.
                return sessionOps().sessionRenameFile(
                    id, 3, u"/a.txt"_s, u"sub/renamed.txt"_s, true);
            }},
        {"upload above the root", 4,
            [&] {
                return sessionOps().sessionSendFiles(id, 4, local.filePath(u"up.txt"_s),
                    escape + u"/up.txt"_s, 0, false, false, false);
            }},
        {"download from above the root", 5,
            [&] {
                // The seventh argument gives the direction: true reads from the peer and writes
                // here, false sends from here to the peer.
                return sessionOps().sessionSendFiles(id, 5, escape + u"/secret.txt"_s,
                    local.filePath(u"got.txt"_s), 0, false, true, false);
            }},
        {"delete through a link", 6,
            [&] { return sessionOps().sessionRemoveFile(id, 6, u"/link/secret.txt"_s, 0, true); }},
        {"list for deletion above the root", 7,
            [&] {
                // One step down and two up: "/sub/.." is the root, and the second ".." passes it.
                return sessionOps().sessionReadDirToRemoveRecursive(
                    id, 7, u"/sub/../.."_s, true, true);
            }},
        {"upload through a link", 8,
            [&] {
                return sessionOps().sessionSendFiles(
                    id, 8, local.filePath(u"up.txt"_s), u"/link/up.txt"_s, 0, false, false, false);
            }},
        {"rename the peer's root", 9,
            [&] { return sessionOps().sessionRenameFile(id, 9, u"/"_s, u"gone"_s, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.call()), QString());
        const json outcome = outcomeOf(c.job);
        EXPECT_EQ(outcome["name"], "job_error");
        // A missing "err" reads as empty text here, so an error without an explanation fails as
        // well.
        EXPECT_FALSE(outcome.value("err", "").empty());
    }
    // The link is tried with and without a final slash, because the slash makes a system resolve
    // the link to the folder behind it.
    for (const QString &path : {escape, u"/link"_s, u"/link/"_s, u"/sub/../../x"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(failureOf(sessionOps().sessionReadRemoteDir(id, path, false))
                        .contains(u"INVALID_PATH"_s));
    }

    // Nothing outside changed, nothing came in, nothing inside moved.
    EXPECT_EQ(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {u"secret.txt"_s});
    EXPECT_EQ(readFile(outside.filePath(u"secret.txt"_s)), "secret");
    EXPECT_FALSE(QFile::exists(local.filePath(u"got.txt"_s)));
    EXPECT_EQ(readFile(peerDir.filePath(u"a.txt"_s)), "alpha");
    EXPECT_TRUE(QDir(peerDir.path()).exists());
}

TEST_F(DemoFiles, TransfersCopyAndAskBeforeOverwriting)
{
    const QUuid id = session->id();
    writeFile(local.filePath(u"up.txt"_s), "first");
    sessionOps().sessionSendFiles(
        id, 10, local.filePath(u"up.txt"_s), u"/inbox/up.txt"_s, 0, false, false, false);
    EXPECT_EQ(outcomeOf(10)["name"], "job_done");
    // The folder "inbox" didn't exist before, so the upload has to create it.
    EXPECT_EQ(readFile(peerDir.filePath(u"inbox/up.txt"_s)), "first");
    EXPECT_FALSE(session->events("job_progress").isEmpty());

    // The same file again: the peer asks, and skips or overwrites as answered.
    writeFile(local.filePath(u"up.txt"_s), "second");
    // Skipping comes first, while the peer still holds "first". The overwriting round then starts
    // from the same state and is the one that leaves "second".
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        const int32_t job = overwrite ? 12 : 11;
        // Counted before the job starts, so the wait below is for this round's question and not
        // for the one already answered.
        const int asked = int(session->events("override_file_confirm").size());
        sessionOps().sessionSendFiles(
            id, job, local.filePath(u"up.txt"_s), u"/inbox/up.txt"_s, 0, false, false, false);
        const json question = session->waitForEvent("override_file_confirm", asked + 1);
        EXPECT_EQ(question["id"], std::to_string(job));
        EXPECT_EQ(question["file_num"], "0");
        EXPECT_EQ(question["is_upload"], "true");
        EXPECT_EQ(question["is_identical"], "false");
        // For an upload the path in the question is the peer's file that would be replaced, not
        // the local source.
        EXPECT_EQ(question["read_path"], "/inbox/up.txt");
        // The fourth argument is the answer, true to overwrite. The last one repeats the
        // direction, true for an upload.
        sessionOps().sessionSetConfirmOverrideFile(id, job, 0, overwrite, false, true);
        const json outcome = outcomeOf(job);
        // Skipping the only file of a job ends it as an error with the text "skipped", not as
        // done.
        EXPECT_EQ(outcome["name"], overwrite ? "job_done" : "job_error");
        EXPECT_EQ(readFile(peerDir.filePath(u"inbox/up.txt"_s)), overwrite ? "second" : "first");
        if (!overwrite) {
            EXPECT_EQ(outcome["err"], "skipped");
        }
    }

    // A folder comes down whole, its size announced first.
    sessionOps().sessionSendFiles(
        id, 13, u"/sub"_s, local.filePath(u"sub"_s), 0, false, true, true);
    EXPECT_EQ(outcomeOf(13)["name"], "job_done");
    const json info
        = json::parse(session->waitForEvent("update_folder_files")["info"].get<std::string>());
    EXPECT_EQ(info["id"], 13);
    // Only files count: "b.txt" and "deep/c.txt" make 2 entries, and "beta" with "gamma" makes 4 +
    // 5 = 9 bytes. The folder "deep" adds nothing to either figure.
    EXPECT_EQ(info["num_entries"], 2);
    EXPECT_EQ(info["total_size"], 9);
    EXPECT_EQ(readFile(local.filePath(u"sub/b.txt"_s)), "beta");
    EXPECT_EQ(readFile(local.filePath(u"sub/deep/c.txt"_s)), "gamma");
    EXPECT_TRUE(QDir(local.path()).entryList({u"*.part"_s}, QDir::Files).isEmpty());
}

TEST_F(DemoFiles, AFileWhoseNameTakesTheWholeLimitComesDownAndTheFolderJobGoesOn)
{
    // 255 bytes, the most a name may have; "é" is two, so a cut could fall inside it.
    const QString longest = QString(249, u'n') + u"é.txt"_s;
    // 249 letters, two bytes for "é" and four for ".txt" make 255. The name leaves no room for a
    // suffix, so a partial file can't be named by simply adding one.
    ASSERT_EQ(longest.toUtf8().size(), 255);
    writeFile(peerDir.filePath(u"long/"_s + longest), "all of it");
    // A second file in the same folder shows that the long name doesn't end the job for the
    // others.
    writeFile(peerDir.filePath(u"long/z.txt"_s), "after it");

    sessionOps().sessionSendFiles(
        session->id(), 40, u"/long"_s, local.filePath(u"down"_s), 0, false, true, true);
    EXPECT_EQ(outcomeOf(40)["name"], "job_done") << outcomeOf(40).dump();
    EXPECT_EQ(readFile(local.filePath(u"down/"_s + longest)), "all of it");
    EXPECT_EQ(readFile(local.filePath(u"down/z.txt"_s)), "after it");
    EXPECT_EQ(QDir(local.filePath(u"down"_s)).entryList(QDir::Files).size(), 2) << "no part left";
}

TEST_F(DemoFiles, AFolderIsDeletedFileByFileThenItsEmptyFolders)
{
    const QUuid id = session->id();
    // Asks for a flat list of the files to delete, with paths relative to the folder: "deep/c.txt"
    // appears, "deep" itself doesn't. Unlike a plain read, the listing carries the job's id.
    EXPECT_EQ(
        failureOf(sessionOps().sessionReadDirToRemoveRecursive(id, 20, u"/sub"_s, true, true)),
        QString());
    const json toDelete = listing();
    EXPECT_EQ(toDelete["id"], 20);
    EXPECT_EQ(namesOf(toDelete), (QStringList {u"b.txt"_s, u"deep/c.txt"_s}));

    int32_t fileNum = 0;
    for (const QString &name : namesOf(toDelete)) {
        sessionOps().sessionRemoveFile(id, 20, u"/sub/"_s + name, fileNum, true);
        // All removals share job 20, so outcomeOf would find the first answer again. The number of
        // "job_done" events is followed instead: with file number 0 done there is one, with file
        // number 1 there are two.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return session->events("job_done").size() > fileNum; }, 5000));
        ASSERT_EQ(session->events("job_done").size(), fileNum + 1);
        EXPECT_EQ(session->events("job_done").back()["file_num"], std::to_string(fileNum));
        ++fileNum;
    }
    // Runs only after the files are gone, since it removes nothing but empty folders. It takes
    // "deep" and then "sub" itself.
    EXPECT_EQ(
        failureOf(sessionOps().sessionRemoveAllEmptyDirs(id, 20, u"/sub"_s, true)), QString());
    EXPECT_FALSE(QDir(peerDir.filePath(u"sub"_s)).exists());

    // A new folder, renamed.
    sessionOps().sessionCreateDir(id, 21, u"/fresh"_s, true);
    EXPECT_EQ(outcomeOf(21)["name"], "job_done");
    sessionOps().sessionRenameFile(id, 22, u"/fresh"_s, u"renamed"_s, true);
    EXPECT_EQ(outcomeOf(22)["name"], "job_done");
    EXPECT_TRUE(QDir(peerDir.filePath(u"renamed"_s)).exists());
    // The name "renamed" now belongs to the folder made above, so this rename meets an existing
    // entry and must fail.
    sessionOps().sessionRenameFile(id, 23, u"/a.txt"_s, u"renamed"_s, true);
    EXPECT_EQ(outcomeOf(23)["name"], "job_error") << "a rename never replaces an entry";
}

namespace {

// Takes the path as plain bytes, since a QString can't be relied on to carry a name that isn't
// UTF-8. A failed open leaves the stream in its failed state and gives "(missing)"; an empty file
// gives empty text.
std::string bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string("(missing)");
}

/// The name as the listings carry it: valid UTF-8 whatever its bytes.
std::string listedName(const json &listing, const std::string &start)
{
    for (const json &entry : listing["entries"]) {
        const std::string name = entry["name"];
        if (name.rfind(start, 0) == 0 && name != start + "ok.txt")
            return name;
    }
    return {};
}

} // namespace

TEST_F(DemoFiles, ANameThatIsNotUtf8IsListedSentTwiceAndReceived)
{
    const QUuid id = session->id();
    // The byte E9 is "é" in Latin-1 but no valid UTF-8 before a full stop. The escape ends at the
    // stop; a following hexadecimal digit would have been read as part of it.
    const std::string latin1 = "caf\xE9.jpg"; // as an older system wrote it
    const std::string source = local.filePath(u"src"_s).toStdString();
    std::filesystem::create_directories(source);
    std::ofstream(source + "/" + latin1, std::ios::binary) << "pixels";
    std::ofstream(source + "/ok.txt") << "ok";

    const json mine = json::parse(testcore::resultOf(
        sessionOps().sessionReadLocalDirSync(id, QString::fromStdString(source), false))
                                      .toStdString());
    // The peer has to list the file under this same name later, and the test uses it to ask for
    // the file back.
    const std::string wireName = listedName(mine, "caf");
    ASSERT_FALSE(wireName.empty()) << mine.dump();
    EXPECT_NE(wireName, latin1) << "listed as UTF-8";

    // Sent twice: the second time the peer asks before overwriting.
    for (const int32_t job : {30, 31}) {
        SCOPED_TRACE(job);
        sessionOps().sessionSendFiles(
            id, job, QString::fromStdString(source), u"/in"_s, 0, false, false, true);
        if (job == 31) {
            EXPECT_TRUE(session->waitForEvent("override_file_confirm").is_object());
            // The fifth argument is true here, so this one answer also serves the folder's other
            // file and no second question has to be answered.
            sessionOps().sessionSetConfirmOverrideFile(id, job, 0, true, true, true);
        }
        EXPECT_EQ(outcomeOf(job)["name"], "job_done") << outcomeOf(job).dump();
        EXPECT_EQ(bytesOf(peerDir.filePath(u"in/"_s).toStdString() + latin1), "pixels")
            << "the peer's file has the very bytes of its name";
    }

    // The peer lists it, and it comes back under its own name.
    sessionOps().sessionReadRemoteDir(id, u"/in"_s, false);
    // The uploads above sent no "file_dir" event and the local listing was returned directly, so
    // this is the session's first.
    const json theirs = listing();
    EXPECT_EQ(listedName(theirs, "caf"), wireName);
    const QString back = local.filePath(u"back"_s);
    // The listed name stands in both paths. Each side has to turn it back into the real bytes: the
    // peer to find the file, this machine to create it.
    sessionOps().sessionSendFiles(id, 32, QString::fromStdString("/in/" + wireName),
        QString::fromStdString(back.toStdString() + "/" + wireName), 0, false, true, false);
    EXPECT_EQ(outcomeOf(32)["name"], "job_done") << outcomeOf(32).dump();
    EXPECT_EQ(bytesOf(back.toStdString() + "/" + latin1), "pixels");
    sessionOps().sessionSendFiles(
        id, 33, u"/in"_s, local.filePath(u"down"_s), 0, false, true, true);
    EXPECT_EQ(outcomeOf(33)["name"], "job_done") << outcomeOf(33).dump();
    EXPECT_EQ(bytesOf(local.filePath(u"down/"_s).toStdString() + latin1), "pixels");

    // And the session carries on.
    EXPECT_EQ(failureOf(sessionOps().sessionReadRemoteDir(id, u"/"_s, false)), QString());
    EXPECT_TRUE(session->waitForEvent("file_dir", 2).is_object());
}

TEST_F(DemoFiles, TheEmptyLocalPathNamesNoFolderNeverTheHomeFolder)
{
    QTemporaryDir home;
    // An empty folder in the substitute home is what a removal that fell back to the home folder
    // would delete, which the last check would notice.
    QDir(home.path()).mkpath(u"empty"_s);
    const QByteArray savedHome = qgetenv("HOME");
    // The checks until the old value is restored are all EXPECT: an ASSERT would leave the test
    // early and keep the changed HOME for the tests that follow.
    qputenv("HOME", home.path().toLocal8Bit());
    const QUuid id = session->id();
    EXPECT_FALSE(
        failureOf(sessionOps().sessionRemoveAllEmptyDirs(id, 1, QString(), false)).isEmpty());
    EXPECT_FALSE(failureOf(sessionOps().sessionReadLocalDirSync(id, QString(), false)).isEmpty());
    EXPECT_FALSE(
        failureOf(sessionOps().sessionReadLocalEmptyDirsRecursiveSync(id, QString(), false))
            .isEmpty());
    sessionOps().sessionRemoveFile(id, 2, QString(), 0, false);
    EXPECT_EQ(outcomeOf(2)["name"], "job_error");
    qputenv("HOME", savedHome);
    EXPECT_TRUE(QDir(home.filePath(u"empty"_s)).exists()) << "the home folder was left alone";
}

TEST_F(DemoFiles, AFolderSwappedForALinkWhileAJobWaitsIsNeverFollowed)
{
    const QUuid id = session->id();
    const QString secret = outside.filePath(u"secret.txt"_s);
    // An upload waits for its overwrite question while the peer's folder becomes a link out.
    writeFile(local.filePath(u"up.txt"_s), "new");
    writeFile(peerDir.filePath(u"inbox/up.txt"_s), "old");
    sessionOps().sessionSendFiles(
        id, 40, local.filePath(u"up.txt"_s), u"/inbox/up.txt"_s, 0, false, false, false);
    ASSERT_TRUE(session->waitForEvent("override_file_confirm").is_object());
    // The destination was inside the peer's folder when the job began. Only a check made again at
    // the time of writing notices that the same path now leads out.
    ASSERT_TRUE(QDir(peerDir.path()).rename(u"inbox"_s, u"inbox-moved"_s));
    ASSERT_TRUE(QFile::link(outside.path(), peerDir.filePath(u"inbox"_s)));
    sessionOps().sessionSetConfirmOverrideFile(id, 40, 0, true, false, true);
    // The job may end either way here. Waiting only makes sure that it is over before the outside
    // folder is examined.
    outcomeOf(40);
    EXPECT_FALSE(QFile::exists(outside.filePath(u"up.txt"_s)));

    // A download waits likewise while this machine's destination becomes a link out.
    writeFile(local.filePath(u"sub/b.txt"_s), "old");
    // The existing "sub/b.txt" makes the job stop at its first file with a question, while
    // "deep/c.txt" is still to come.
    sessionOps().sessionSendFiles(
        id, 41, u"/sub"_s, local.filePath(u"sub"_s), 0, false, true, true);
    ASSERT_TRUE(session->waitForEvent("override_file_confirm", 2).is_object());
    ASSERT_TRUE(QDir(local.path()).rename(u"sub"_s, u"sub-moved"_s));
    ASSERT_TRUE(QFile::link(outside.path(), local.filePath(u"sub"_s)));
    sessionOps().sessionSetConfirmOverrideFile(id, 41, 0, true, false, false);
    EXPECT_EQ(outcomeOf(41)["name"], "job_error") << "the rest would land through the link";
    // Creating the folder for "deep/c.txt" through the link would already have changed the outside
    // folder, even without the file.
    EXPECT_FALSE(QDir(outside.filePath(u"deep"_s)).exists());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList {u"secret.txt"_s});
    EXPECT_EQ(readFile(secret), "secret");
}

TEST_F(DemoFiles, APeerOnWindowsSpeaksWindowsPathsAndEchoesThePathAsked)
{
    control().config({{"demo-platform", "Windows"}});
    // Runs under its own id beside the fixture's session, which was connected before the platform
    // changed.
    DemoSession windows(core(), u"demo-windows"_s);
    ASSERT_EQ(windows.add(DemoSession::Kind::FileTransfer), QString());
    windows.start();
    ASSERT_TRUE(windows.waitForEvent("peer_info").is_object());
    QDir(peerDir.path()).mkpath(u"sub/empty"_s);
    const QUuid id = windows.id();
    int answers = 0;
    // Counts its own calls because each answered request adds one "file_dir" event. It may only be
    // used for paths that are expected to be listed; a refused one would leave the count ahead of
    // the events.
    const auto listed = [&](const QString &path) {
        EXPECT_EQ(failureOf(core().sessionReadRemoteDir(id, path, false)), QString());
        const json event = windows.waitForEvent("file_dir", ++answers);
        return event.is_object() ? json::parse(event["value"].get<std::string>()) : json();
    };

    const json home = listed(QString());
    EXPECT_EQ(home["path"], "C:\\") << "its home is its drive's root";
    EXPECT_EQ(namesOf(home), (QStringList {u"a.txt"_s, u"sub"_s}));
    // On this platform "/" is the list of drives and not a folder, which is why the home above is
    // "C:\" instead.
    const json drives = listed(u"/"_s);
    EXPECT_EQ(drives["path"], "/");
    ASSERT_EQ(drives["entries"].size(), 1u);
    EXPECT_EQ(drives["entries"][0]["name"], "C:");
    EXPECT_EQ(drives["entries"][0]["entry_type"], 3);
    // A lower-case drive letter, forward slashes, a final separator and a "." part all reach the
    // same folder.
    for (const QString &path : {u"C:\\sub"_s, u"c:/sub/"_s, u"C:\\sub\\.\\"_s}) {
        SCOPED_TRACE(path.toStdString());
        const json sub = listed(path);
        EXPECT_EQ(sub["path"], path.toStdString()) << "the path as it was asked";
        EXPECT_EQ(namesOf(sub), (QStringList {u"b.txt"_s, u"deep"_s, u"empty"_s}));
    }
    // In turn: a drive that doesn't exist, a climb above the drive's root, a path without a drive,
    // and a relative path.
    for (const QString &path : {u"D:\\x"_s, u"C:\\sub\\..\\.."_s, u"/sub"_s, u"sub"_s}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(
            failureOf(core().sessionReadRemoteDir(id, path, false)).contains(u"INVALID_PATH"_s));
    }

    EXPECT_EQ(failureOf(core().sessionReadRemoteEmptyDirsRecursiveSync(id, u"C:\\sub"_s, false)),
        QString());
    const json empty = json::parse(windows.waitForEvent("empty_dirs")["value"].get<std::string>());
    EXPECT_EQ(empty["path"], "C:\\sub");
    ASSERT_EQ(empty["empty_dirs"].size(), 1u);
    EXPECT_EQ(empty["empty_dirs"][0]["path"], "C:\\sub\\empty");

    EXPECT_EQ(failureOf(core().sessionReadDirToRemoveRecursive(id, 3, u"C:\\sub"_s, true, true)),
        QString());
    // The refused paths sent no listing, so the count goes on from the home, the drives and three
    // spellings of "sub": this is event 6.
    const json recursive
        = json::parse(windows.waitForEvent("file_dir", ++answers)["value"].get<std::string>());
    EXPECT_EQ(recursive["id"], 3);
    EXPECT_EQ(recursive["path"], "C:\\sub");
    EXPECT_EQ(namesOf(recursive), (QStringList {u"b.txt"_s, u"deep\\c.txt"_s}));
}
