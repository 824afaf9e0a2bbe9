// Sending a pane's selection into the other pane's folder: one job per entry in one conflict
// batch, download names checked first (hostile names from a peer never reach the core), empty
// folders made on the receiving side, and a failing or unsafe empty-folder step that fails its
// job instead of reading as finished.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "JobFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Both panes are started first, since sending needs the folders they show. The calls recorded up
// to then are cleared, so each test compares only its own.
class SendFiles : public JobFixture
{
protected:
    void SetUp() override
    {
        JobFixture::SetUp();
        startPanes();
        // This version is new enough for the search for empty folders; the last test sets an older
        // one to show the other branch.
        ffi->ffiModel().peerInfo().version = u"1.4.0"_s;
        calls->jobCalls.clear();
    }

    static Entry remoteEntry(const QString &name, int type = 4)
    {
        Entry entry = fileEntry(u"/home/peer/"_s + name, 10, type);
        // The name is set apart from the path so that hostile text such as "a/../../b" reaches
        // sendFiles() exactly as a peer would send it.
        entry.name = name;
        return entry;
    }

    /// A download of `items` into `folder` (a folder of this machine).
    QFuture<void> download(const QList<Entry> &items, const QString &folder, bool windows = false)
    {
        // The target is kept in the fixture and overwritten by each call, so a test should finish
        // one download before it starts the next.
        m_targetOptions.isWindows = windows;
        m_target.path = folder;
        return remote().sendFiles(items, false, DirectoryData {m_targetOptions, m_target});
    }

    // Plays the peer's reply to a search for empty folders. The path has to be the folder that was
    // searched, and settle() lets the waiting download go on.
    void peerAnswersEmptyDirs(const QString &path, const QStringList &folders)
    {
        model->receiveEmptyDirs(
            {{u"value"_s, emptyDirsValue(path, folders)}, {u"is_local"_s, u"false"_s}});
        settle();
    }

    DirectoryOptions m_targetOptions;
    FileDirectory m_target;
};

TEST_F(SendFiles, HostileNamesFromThePeerFailTheirJobAndNothingOfThemIsSent)
{
    const QString names[] = {
        u".."_s, u"."_s, u"a/../../b"_s, u"/etc/passwd"_s, u"nul"_s + QChar(0) + u"x"_s, QString()};
    // The good name comes first and takes id 1, so names[0] belongs to id 2 and names[id - 2]
    // finds the name in the loop below.
    QList<Entry> items {remoteEntry(u"fine.txt"_s)};
    for (const QString &name : names)
        items.append(remoteEntry(name));
    // Seven ids for one real transfer: a refused entry still gets its own job, so that the user
    // sees a row with the reason.
    calls->coreJobIds = {1, 2, 3, 4, 5, 6, 7};
    (void)download(items, u"/home/u"_s);
    settle();
    ASSERT_EQ(calls->transfers.size(), 1);
    EXPECT_EQ(calls->transfers[0].to, u"/home/u/fine.txt"_s);
    for (int id = 2; id <= 7; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(row(id).state, JobState::error);
        EXPECT_EQ(row(id).err, u"Invalid file name: "_s + names[id - 2]);
        // A refused job stays out of the conflict batch, as it will never ask or end there.
        EXPECT_FALSE(jobs().hasTransferConflictJob(id));
    }
    EXPECT_TRUE(jobs().hasTransferConflictJob(1));
}

TEST_F(SendFiles, WindowsTargetsRefuseTheirOwnBadNamesButUploadsAreNotChecked)
{
    calls->coreJobIds = {1, 2, 3};
    (void)download(
        {remoteEntry(u"a:b"_s), remoteEntry(u"dot."_s), remoteEntry(u"ok"_s)}, u"C:\\in"_s, true);
    settle();
    // The colon and the trailing dot are refused because of the target's style, not this
    // machine's.
    EXPECT_EQ(row(1).err, u"Invalid file name: a:b"_s);
    EXPECT_EQ(row(2).err, u"Invalid file name: dot."_s);
    ASSERT_EQ(calls->transfers.size(), 1);
    EXPECT_EQ(calls->transfers[0].to, u"C:\\in\\ok"_s);

    calls->coreJobIds = {4};
    // The same kind of name passes in an upload: it comes from the user's own disk, and the check
    // guards only against names sent by a peer.
    const Entry upload = fileEntry(u"/home/u/a:b"_s);
    (void)local().sendFiles({upload}, true, remote().directoryData());
    settle();
    ASSERT_EQ(calls->transfers.size(), 2);
    EXPECT_EQ(calls->transfers[1].to, u"/home/peer/a:b"_s);
}

TEST_F(SendFiles, NoTransferWithoutARealTargetFolderOrFromTheOtherPanesSelection)
{
    const Entry entry = remoteEntry(u"f"_s);
    (void)download({entry}, QString());
    (void)download({entry}, u"relative/dir"_s);
    (void)download({entry}, u"/"_s, true); // a Windows machine's drive list
    (void)local().sendFiles({entry}, false, remote().directoryData());
    settle();
    // These requests leave no row at all, unlike a bad name, which leaves a failed one. They are
    // an empty target, a relative one, the root of a Windows machine, and a local pane asked to
    // send as if its files were remote.
    EXPECT_TRUE(jobs().jobTable().isEmpty());
    EXPECT_TRUE(calls->transfers.isEmpty());
}

TEST_F(SendFiles, AnUploadIsOneBatchAndItsEmptyFoldersAreMadeOnThePeer)
{
    calls->coreJobIds = {1, 2, 3};
    // The search returns paths below the source folder; the part below it is carried over to the
    // target, so "/home/u/dir/x/e2" becomes "/home/peer/dir/x/e2".
    calls->localEmptyDirs.insert(u"/home/u/dir"_s,
        u"[{\"id\":0,\"path\":\"/home/u/dir/e1\",\"entries\":[]},"
        u"{\"id\":0,\"path\":\"/home/u/dir/x/e2\",\"entries\":[]}]"_s);
    const QList<Entry> items {
        fileEntry(u"/home/u/a"_s), fileEntry(u"/home/u/b"_s), fileEntry(u"/home/u/dir"_s, 0, 1)};
    (void)local().sendFiles(items, true, remote().directoryData());
    settle();
    EXPECT_EQ(jobs().transferConflictBatchId(1), jobs().transferConflictBatchId(3));
    // Needed beside the comparison above, because two jobs without a batch would have equal empty
    // ids.
    EXPECT_TRUE(jobs().transferConflictBatchId(3).has_value());
    // The order matters: the three transfers are sent first and the empty folders are made after
    // them.
    EXPECT_EQ(calls->jobCalls,
        QStringList({u"send 1 /home/u/a -> /home/peer/a"_s, u"send 2 /home/u/b -> /home/peer/b"_s,
            u"send 3 /home/u/dir -> /home/peer/dir"_s, u"mkdir /home/peer/dir/e1 remote"_s,
            u"mkdir /home/peer/dir/x/e2 remote"_s}));
    EXPECT_TRUE(calls->transfers[2].isDir);
}

TEST_F(SendFiles, ADownloadedFoldersEmptyFoldersAreCheckedThenMadeHere)
{
    // A real folder is used because the check for links has to look at the disk.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString target = temp.path();
    QDir().mkpath(target + u"/dir"_s);

    struct Case {
        const char *name;
        QStringList emptyDirs;
        bool makeLink;
        QString mkdirs;
        QString err;
    };
    // One bad path rejects the whole answer: "dir/ok" is valid, yet it is not made because
    // "dir/../up" follows it. So the paths have to be checked before the first folder is made.
    const Case cases[] = {
        {"plain", {u"/home/peer/dir/e"_s, u"/home/peer/dir/a/b"_s}, false,
            u"mkdir %1/dir/e local|mkdir %1/dir/a/b local"_s.arg(target), {}},
        {"a path that climbs out", {u"/home/peer/dir/ok"_s, u"/home/peer/dir/../up"_s}, false, {},
            u"Invalid download directory: /home/peer/dir/../up"_s},
        {"outside the folder", {u"/home/peer/other"_s}, false, {},
            u"Invalid download directory: /home/peer/other"_s},
        {"a link swapped in under the target", {u"/home/peer/dir/sub/e"_s}, true, {},
            u"Download directory contains a link: %1/dir/sub"_s.arg(target)},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a link left by an earlier case; QFile::remove() deletes the link itself and not
        // the folder it points to.
        QFile::remove(target + u"/dir/sub"_s);
        if (c.makeLink) {
            ASSERT_TRUE(QFile::link(QDir::tempPath(), target + u"/dir/sub"_s));
        }
        calls->jobCalls.clear();
        // Braced lists are evaluated from left to right, so the second id already uses the raised
        // number: 1 and 101, then 2 and 102.
        calls->coreJobIds = {++id, 100 + id};
        const QFuture<void> sent = download({remoteEntry(u"dir"_s, 1)}, target);
        settle();
        peerAnswersEmptyDirs(u"/home/peer/dir"_s, c.emptyDirs);
        ASSERT_TRUE(sent.isFinished());
        const QStringList made = calls->jobCalls.filter(u"mkdir"_s);
        EXPECT_EQ(made.join(u'|'), c.mkdirs);
        if (c.err.isEmpty()) {
            // Making the folders does not finish the job; the row stays in progress until the
            // transfer itself reports its end.
            EXPECT_EQ(row(id).state, JobState::inProgress);
        } else {
            EXPECT_EQ(row(id).state, JobState::error);
            EXPECT_EQ(row(id).err, c.err);
            // The transfer was already running when the empty folders were rejected, so the core
            // has to be told to stop it.
            EXPECT_TRUE(calls->jobCalls.contains(u"cancel %1"_s.arg(id)));
        }
    }
}

TEST_F(SendFiles, AnEmptyFolderSearchThatTimesOutFailsTheJobWithItsReason)
{
    calls->coreJobIds = {1};
    const QFuture<void> sent = download({remoteEntry(u"dir"_s, 1)}, u"/home/u"_s);
    advance(FileFetcher::kRemoteReadTimeout + 1s);
    advance(FileFetcher::kRemoteReadTimeout + 1s);
    ASSERT_TRUE(sent.isFinished());
    EXPECT_EQ(row(1).state, JobState::error);
    EXPECT_FALSE(row(1).err.isEmpty());
    // The transfer can still end well after the search has failed; that event must not cover up
    // the error already shown.
    done(event({{"id", u"1"_s}, {"file_num", u"0"_s}}));
    EXPECT_EQ(row(1).state, JobState::error) << "the late end does not read as finished";
}

TEST_F(SendFiles, OlderPeersGetTheirDownloadsWithoutEmptyFolders)
{
    ffi->ffiModel().peerInfo().version = u"1.3.2"_s;
    calls->coreJobIds = {1};
    const QFuture<void> sent = download({remoteEntry(u"dir"_s, 1)}, u"/home/u"_s);
    settle();
    // The future ends without any reply from the peer, as no search was sent; waiting for one
    // would hold the download up until the timeout.
    EXPECT_TRUE(sent.isFinished());
    EXPECT_EQ(calls->emptyDirSearches.size(), 0);
    EXPECT_EQ(calls->transfers.size(), 1);
}
