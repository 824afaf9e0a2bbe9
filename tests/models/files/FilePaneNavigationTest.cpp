// Moving about a pane: opens that overlap, history and back, parent and home in both path
// styles, sorting that survives new listings, the selection across listings, and the listing
// events a pane must not take.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FileModelFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Opens, sorts, selects and goes back in the two panes of a file model, and checks what they show,
// remember and ask for. Local folders are answered from the scripted localDirs as soon as settle()
// runs; a peer folder stays open until peerAnswers or an event delivers its listing. Most tests
// call startWithPeer first, which leaves the panes at /home/u and /home/peer. From there the reads
// recorded in calls, the pane's history and its shown directory tell what a step did.
class FilePaneNavigation : public FileModelFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: it creates the scripted calls that the loop below fills.
        FileModelFixture::SetUp();
        for (const QString &folder : {u"/a"_s, u"/b"_s, u"/"_s, u"/home"_s, u"/D:"_s})
            calls->localDirs.insert(folder, listingJson(folder, {{u"f"_s}}));
    }

    /// Starts the panes against a peer of that platform.
    void startWithPeer(const QString &platform)
    {
        // Set before the panes start, so that their start already sees the peer's platform.
        ffi->ffiModel().peerInfo().platform = platform;
        startPanes();
        // Drops the home read of the start, so tests count only their own peer reads. The local
        // reads are kept, so they still hold the one of /home/u.
        calls->remoteReads.clear();
    }

    QStringList open(FileController &pane, const QString &path)
    {
        (void)pane.openDirectory(path);
        // For the peer's pane this sends the read but does not answer it, so the history returned
        // is that of a pane still showing its old folder.
        settle();
        return pane.history();
    }
};

TEST_F(FilePaneNavigation, OnlyTheNewestOfOverlappingOpensShowsItsListingOrItsFailure)
{
    startWithPeer(u"Linux"_s);
    // Answers for these two folders are held until answerLocal, which lets a later open overtake
    // them.
    calls->heldLocal = {u"/slow"_s, u"/broken"_s};
    const QFuture<bool> slow = local().openDirectory(u"/slow"_s);
    const QFuture<bool> fast = local().openDirectory(u"/a"_s);
    settle();
    LogCapture log;
    // The overtaken listing arrives last and must not replace /a, which was opened after it.
    calls->answerLocal(u"/slow"_s, listingJson(u"/slow"_s));
    settle();
    EXPECT_TRUE(slow.result()) << "an overtaken open finishes quietly";
    EXPECT_TRUE(fast.result());
    EXPECT_EQ(local().directory().path, u"/a"_s);

    const QFuture<bool> broken = local().openDirectory(u"/broken"_s);
    (void)local().openDirectory(u"/b"_s);
    // Broken JSON for an open already overtaken by /b: its failure is dropped as its listing would
    // be, with a result of true and no log line.
    calls->answerLocal(u"/broken"_s, u"{"_s);
    settle();
    EXPECT_TRUE(broken.result());
    EXPECT_EQ(log.matching(u"Failed to openDirectory"_s), QStringList());

    // Not in localDirs, so the read fails. This open is the newest one, so its failure does count:
    // the result is false and one line is logged.
    const QFuture<bool> missing = local().openDirectory(u"/missing"_s);
    settle();
    EXPECT_FALSE(missing.result());
    EXPECT_EQ(log.matching(u"Failed to openDirectory /missing: "_s).size(), 1);
    EXPECT_EQ(local().directory().path, u"/b"_s) << "a failed open keeps the listing";
    EXPECT_EQ(local().history().constLast(), u"/b"_s) << "and its history entry";
}

TEST_F(FilePaneNavigation, BackSkipsEqualItemsAndStopsAtAnEmptyOne)
{
    // A pane that showed nothing yet puts an empty item on its history: back stops there.
    EXPECT_EQ(open(remote(), u"/srv"_s), QStringList {QString()});
    // The only item is the empty one. Back takes it off and reads nothing, so /srv stays the only
    // request.
    remote().goBack();
    settle();
    EXPECT_EQ(remoteReadPaths(), QStringList {u"/srv"_s});
    EXPECT_EQ(remote().history(), QStringList());

    startWithPeer(u"Linux"_s);
    // What goes on the history is the folder being left, not the one being opened.
    EXPECT_EQ(open(local(), u"/a"_s), QStringList {u"/home/u"_s});
    EXPECT_EQ(open(local(), u"/a"_s), (QStringList {u"/home/u"_s, u"/a"_s}))
        << "the folder shown goes on, also when it is opened again";
    EXPECT_EQ(open(local(), u"/b"_s), (QStringList {u"/home/u"_s, u"/a"_s}))
        << "but never twice in a row";
    // Neither "." nor an open with the second argument true adds to the history, though /b is
    // shown and differs from its last item.
    EXPECT_EQ(open(local(), u"."_s), (QStringList {u"/home/u"_s, u"/a"_s})) << "a refresh";
    (void)local().openDirectory(u"/b"_s, true);
    settle();
    EXPECT_EQ(local().history(), (QStringList {u"/home/u"_s, u"/a"_s}));

    // Back opens the last item, /a, and takes it off. The folder being left, /b, is not added, or
    // back would bounce between the two.
    local().goBack();
    settle();
    EXPECT_EQ(local().directory().path, u"/a"_s);
    EXPECT_EQ(local().history(), QStringList {u"/home/u"_s});

    // ["/home/u", "/a"] while /a is shown: back skips /a and opens /home/u.
    (void)open(local(), u"/a"_s);
    // /a equals the folder shown and would lead nowhere, so it is taken off too, and one step
    // empties the history.
    local().goBack();
    settle();
    EXPECT_EQ(local().directory().path, u"/home/u"_s);
    EXPECT_EQ(local().history(), QStringList());
}

TEST_F(FilePaneNavigation, ParentAndHomeFollowThePanesPathStyle)
{
    startWithPeer(u"Windows"_s);
    // Each pane has its own path style: the peer's follows its platform, while this machine's
    // stays POSIX.
    ASSERT_TRUE(remote().options().isWindows);
    ASSERT_FALSE(local().options().isWindows);

    struct Case {
        const char *what;
        std::function<void()> act;
        QString read;
    };
    const Case cases[] = {
        {"a drive of the drive list is its root", [this] { open(remote(), u"/D:"_s); }, u"D:\\"_s},
        {"a drive root's own separator is kept", [this] { open(remote(), u"/E:\\"_s); }, u"E:\\"_s},
        {"the drive list itself", [this] { open(remote(), u"/"_s); }, u"/"_s},
        {"above a drive root is the drive list",
            [this] {
                open(remote(), u"C:\\"_s);
                // The parent is worked out from the folder shown, so the peer has to answer before
                // the step up. Without this the pane would still be at its previous folder.
                peerAnswers(u"C:\\"_s);
                remote().goToParentDirectory();
            },
            u"/"_s},
        {"the parent of a folder",
            [this] {
                open(remote(), u"C:\\Users\\u"_s);
                peerAnswers(u"C:\\Users\\u"_s);
                remote().goToParentDirectory();
            },
            u"C:\\Users"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        calls->remoteReads.clear();
        c.act();
        settle();
        ASSERT_FALSE(calls->remoteReads.isEmpty());
        // Cases that go up make two reads, the folder and then its parent, so the last one is
        // compared.
        EXPECT_EQ(calls->remoteReads.back().path, c.read);
        // Ends the read of this case. One left open would keep the home read below from being
        // alone, and its answer could then not be recognised.
        peerAnswers(c.read);
    }

    calls->remoteReads.clear();
    // The empty path asks the peer for its home, and the path that comes back becomes both the
    // home and the folder shown.
    remote().goToHomeDirectory();
    settle();
    EXPECT_EQ(remoteReadPaths(), QStringList {QString()}) << "home asks the peer again";
    EXPECT_EQ(remote().homePath(), QString()) << "forgotten until the peer answers";
    peerAnswers(u"C:\\Users\\peer"_s);
    EXPECT_EQ(remote().homePath(), u"C:\\Users\\peer"_s);
    EXPECT_EQ(remote().directory().path, u"C:\\Users\\peer"_s);

    // This machine's pane: POSIX paths, read as they are.
    calls->localReads.clear();
    (void)open(local(), u"/D:"_s);
    (void)open(local(), u"/"_s);
    const QStringList before = local().history();
    local().goToParentDirectory();
    settle();
    // "/" is its own parent here: going up opens it again and adds the folder being left, after
    // the "/D:" that was last.
    EXPECT_EQ(local().history(), before + QStringList {u"/"_s});
    local().goToParentDirectory();
    settle();
    EXPECT_EQ(local().history(), before + QStringList {u"/"_s}) << "\"/\" is not added twice";
    // "/D:" is read unchanged, where the Windows peer's pane turned it into "D:\". Each step up
    // from "/" still reads "/" again, even when the history does not grow.
    EXPECT_EQ(localReadPaths(), (QStringList {u"/D:"_s, u"/"_s, u"/"_s, u"/"_s}));
}

TEST_F(FilePaneNavigation, TheRootOfAnAndroidDocumentTreeHasNoParent)
{
    startWithPeer(u"Android"_s);
    (void)remote().openDirectory(u"/@quorvane/tree/p/t"_s);
    peerAnswers(u"/@quorvane/tree/p/t"_s);
    calls->remoteReads.clear();
    // ".." is taken from the folder shown, which is the root of the tree. The open fails by
    // itself, without asking the peer.
    const QFuture<bool> up = remote().openDirectory(u".."_s);
    settle();
    EXPECT_FALSE(up.result());
    EXPECT_EQ(remoteReadPaths(), QStringList());
}

TEST_F(FilePaneNavigation, ASortIsKeptForEveryListingThePaneShowsNext)
{
    startWithPeer(u"Linux"_s);
    // Entries are name, type and size, with type 1 for a folder. The order given differs from the
    // order expected, so an unsorted listing would fail.
    calls->localDirs.insert(
        u"/s"_s, listingJson(u"/s"_s, {{u"small"_s, 4, 1}, {u"big"_s, 4, 9}, {u"dir"_s, 1}}));
    QSignalSpy shown(&local(), &FileController::directoryChanged);
    local().changeSortStyle(SortBy::size, false);
    EXPECT_EQ(shown.size(), 1) << "the shown listing is sorted again at once";
    // The one read is that of /home/u from the start, so the new order was applied to the listing
    // already held.
    EXPECT_EQ(calls->localReads.size(), 1) << "nothing is read again";
    // Both ways by which a new listing reaches the pane have to apply the stored sort. The folder
    // comes first, and with the ascending flag false size 1 stands before size 9.
    for (const char *step : {"open", "refresh"}) {
        SCOPED_TRACE(step);
        (void)(step == std::string("open") ? local().openDirectory(u"/s"_s) : local().refresh());
        settle();
        EXPECT_EQ(entryNames(local().directory().entries),
            (QStringList {u"dir"_s, u"small"_s, u"big"_s}));
    }
    EXPECT_EQ(local().sortBy(), SortBy::size);
    EXPECT_FALSE(local().sortAscending());
}

TEST_F(FilePaneNavigation, TheSelectionFollowsTheListingsByPathAndKind)
{
    startWithPeer(u"Linux"_s);
    calls->localDirs.insert(
        u"/x"_s, listingJson(u"/x"_s, {{u"keep.txt"_s, 4, 1}, {u"turns"_s, 1}, {u"gone"_s, 4}}));
    (void)open(local(), u"/x"_s);
    SelectedItems &selected = local().selectedItems();
    // A copy, because the refresh below replaces the pane's entries while this list is still used
    // afterwards.
    const QList<Entry> listed = local().directory().entries;
    for (const Entry &entry : listed)
        selected.add(entry);
    selected.add(listed[0]);
    EXPECT_EQ(selected.items().size(), 3) << "an entry is selected once";

    // keep.txt grows, "turns" becomes a file, "gone" is gone.
    calls->localDirs.insert(
        u"/x"_s, listingJson(u"/x"_s, {{u"turns"_s, 4}, {u"keep.txt"_s, 4, 5}, {u"new"_s, 4}}));
    (void)local().refresh();
    settle();
    // Only keep.txt matches in both path and kind. "turns" has the same path but went from type 1
    // to 4, "gone" is no longer listed, and "new" is not selected by itself.
    ASSERT_EQ(selected.items().size(), 1);
    EXPECT_EQ(selected.items()[0].path, u"/x/keep.txt"_s);
    EXPECT_EQ(selected.items()[0].size, 5) << "the new listing's entry";

    Entry drive;
    drive.entryType = 3;
    drive.name = u"C:"_s;
    selected.clear();
    selected.add(drive);
    EXPECT_TRUE(selected.items().isEmpty()) << "a drive is not selected alone";
    // selectAll takes drives, which add refuses, and keeps both equal ones. Drives alone leave the
    // selection invalid; one other entry makes it valid.
    selected.selectAll({drive, drive});
    EXPECT_EQ(selected.items().size(), 2);
    EXPECT_FALSE(selected.valid());
    selected.selectAll({drive, listed[0]});
    EXPECT_TRUE(selected.valid());
    selected.remove(drive);
    EXPECT_EQ(selected.items().size(), 1);
}

TEST_F(FilePaneNavigation, BadListingEventsAreLoggedAndThePaneKeepsItsListing)
{
    startWithPeer(u"Linux"_s);
    const FileDirectory shown = remote().directory();
    (void)remote().openDirectory(u"/asked"_s);
    settle();
    const QString badName
        = u"{\"id\":0,\"path\":\"/asked\",\"entries\":[{\"entry_type\":4,\"modified_time\":0,"
          "\"name\":\"a\\ud800\",\"size\":0}]}"_s;
    struct Case {
        const char *what;
        QJsonObject event;
        const char *logged;
    };
    const Case cases[] = {
        {"malformed JSON", fileDirEvent(u"{\"id\":"_s), "initDirAndHome err="},
        {"a size as text",
            fileDirEvent(u"{\"id\":0,\"path\":\"/asked\",\"entries\":[{\"entry_type\":4,"
                         "\"modified_time\":0,\"name\":\"f\",\"size\":\"9\"}]}"_s),
            "initDirAndHome err="},
        {"a name that is no text", fileDirEvent(badName), "initDirAndHome err="},
        {"a very long name", fileDirEvent(listingJson(u"/asked"_s, {{QString(40000, u'x')}})),
            "initDirAndHome err="},
        {"no side", QJsonObject {{u"value"_s, listingJson(u"/asked"_s)}}, "without a listing"},
        {"a value of the wrong kind", QJsonObject {{u"value"_s, true}, {u"is_local"_s, u"false"_s}},
            "without a listing"},
        {"an unasked listing", fileDirEvent(listingJson(u"/other"_s, {{u"x"_s}})),
            "nobody asked for"},
        {"this machine's listing", fileDirEvent(listingJson(u"/asked"_s), true),
            "nobody asked for"},
        {"a job nobody runs", fileDirEvent(listingJson(u"/asked"_s, {{u"x"_s}}, 9)), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the count of 1 covers only this event's lines. A case with a
        // null text makes no claim about the log.
        LogCapture log;
        model->receiveFileDir(c.event);
        settle();
        EXPECT_EQ(remote().directory(), shown);
        EXPECT_EQ(remote().homePath(), u"/home/peer"_s);
        EXPECT_TRUE(model->fileFetcher().hasPendingRemoteRead(u"/asked"_s));
        if (c.logged) {
            EXPECT_EQ(log.matching(QString::fromLatin1(c.logged)).size(), 1)
                << log.lines().join(u'\n').toStdString();
        }
    }
    // The read opened before the cases still takes its proper answer, so none of the events used
    // it up.
    peerAnswers(u"/asked"_s, {{u"f"_s}});
    EXPECT_EQ(remote().directory().path, u"/asked"_s);
}

TEST_F(FilePaneNavigation, ThePeersHomeIsLearnedOnlyFromTheAnswerToTheHomeRead)
{
    // The steps of startPanes one by one, to fit an event in before the remote pane asks for its
    // home.
    model->onReady();
    advance(100ms);
    advance(1s);
    // The remote pane has not read yet: an unasked listing is no home.
    peerAnswers(u"/tmp/unasked"_s);
    EXPECT_EQ(remote().homePath(), QString());
    EXPECT_EQ(remote().directory().path, QString());
    // Now the remote pane sends its home read, the one with the empty path. Only from here on can
    // a listing be taken as the home.
    advance(100ms);
    ASSERT_EQ(remoteReadPaths(), QStringList {QString()});
    peerAnswers(u"/home/peer"_s);
    EXPECT_EQ(remote().homePath(), u"/home/peer"_s);
}

TEST_F(FilePaneNavigation, JobErrorsFailTheReadsTheyName)
{
    startWithPeer(u"Linux"_s);
    const QFuture<bool> open = remote().openDirectory(u"/denied"_s);
    const QFuture<FileDirectory> recursive
        = model->fileFetcher().fetchDirectoryRecursiveToRemove(7, u"/d"_s, false, false);
    // No "err" in this event, so the read of job 7 fails with "Unknown error".
    model->handleJobError({{u"id"_s, 7}, {u"file_num"_s, u"0"_s}});
    // Here the id is text, where the event above had a number. Id 0 belongs to no recursive job,
    // so the error goes to the only open plain read, /denied.
    model->handleJobError({{u"id"_s, u"0"_s}, {u"err"_s, u"Permission denied"_s}});
    settle();
    EXPECT_FALSE(open.result());
    EXPECT_EQ(failureText(recursive), u"Unknown error"_s);
}
