// Starting the panes when the peer has identified itself (the saved folder, then home, once
// more a second later), starting again on a reconnection, and saving both panes at the close.

#include <gtest/gtest.h>

#include "FileModelFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using FilePaneStart = FileModelFixture;

// Starts, restarts and closes the two panes of a file session on a clock moved by hand, then
// compares the logged folder reads and option writes with the expected lists. A start runs through
// timers, so each test advances the clock in steps and looks just before and just after a
// deadline. Local reads are answered from the scripted folder table, while peer reads stay open
// until the test sends an answer, an error or a reconnection.
TEST_F(FilePaneStart, EachPaneOpensTheFirstOfItsFoldersThatOpensTheRemoteOneAfterTheLocal)
{
    calls->peerOptions.insert(u"local_dir"_s, u"/gone"_s);
    calls->peerOptions.insert(u"local_show_hidden"_s, u"Y"_s);
    calls->peerOptions.insert(u"remote_dir"_s, u"/srv"_s);
    model->onReady();
    advance(99ms);
    EXPECT_EQ(localReadPaths(), QStringList()) << "nothing before 100 ms";
    advance(1ms);
    EXPECT_EQ(localReadPaths(), (QStringList {u"/gone"_s, u"/home/u"_s}))
        << "the saved folder no longer exists: home instead";
    EXPECT_EQ(local().directory().path, u"/home/u"_s);
    EXPECT_TRUE(local().options().showHidden);
    EXPECT_TRUE(calls->localReads.back().hidden);
    EXPECT_EQ(local().history(), QStringList()) << "a start adds no history";

    // The local pane opened at 100 ms. The remote read is still absent 999 ms later and is looked
    // for once 1.1 s have passed since that opening.
    advance(999ms);
    EXPECT_EQ(remoteReadPaths(), QStringList()) << "the remote pane waits for the local one";
    advance(1ms);
    advance(100ms);
    ASSERT_EQ(remoteReadPaths(), QStringList {u"/srv"_s});
    // A failed peer read arrives as a job error under id 0; the pane takes it as the end of /srv
    // and moves on to its next folder.
    model->handleJobError({{u"id"_s, u"0"_s}, {u"err"_s, u"No such folder"_s}});
    settle();
    ASSERT_EQ(remoteReadPaths(), (QStringList {u"/srv"_s, QString()}))
        << "then the empty path, which the peer answers with its home";
    peerAnswers(u"/home/peer"_s, {{u"p.txt"_s}});
    EXPECT_EQ(remote().homePath(), u"/home/peer"_s);
    EXPECT_EQ(remote().directory().path, u"/home/peer"_s);
    EXPECT_EQ(remote().directory().entries[0].path, u"/home/peer/p.txt"_s);
    EXPECT_FALSE(remote().options().isWindows);
}

TEST_F(FilePaneStart, APaneWhereNothingOpensTriesOnceMoreASecondLaterAndThenStops)
{
    calls->localDirs.clear();
    model->onReady();
    advance(100ms);
    EXPECT_EQ(localReadPaths(), QStringList {u"/home/u"_s});
    // Home appears during the one-second pause, so the second attempt succeeds and the log holds
    // the same path twice.
    calls->localDirs.insert(u"/home/u"_s, listingJson(u"/home/u"_s));
    advance(1s);
    EXPECT_EQ(localReadPaths(), (QStringList {u"/home/u"_s, u"/home/u"_s}));
    EXPECT_EQ(local().directory().path, u"/home/u"_s);

    // Failing twice: no third attempt, the pane stays as it was.
    calls->localDirs.clear();
    calls->localReads.clear();
    local().goToHomeDirectory(); // leaves a folder to try first
    settle();
    calls->localReads.clear();
    // The pane is started directly, so its own future shows that the start ended rather than still
    // waiting for another try.
    const QFuture<void> again = local().onReady();
    advance(100ms);
    advance(1s);
    advance(10s);
    EXPECT_EQ(localReadPaths(), (QStringList {u"/home/u"_s, u"/home/u"_s}));
    EXPECT_TRUE(again.isFinished());
    EXPECT_EQ(local().directory().path, u"/home/u"_s);
}

TEST_F(FilePaneStart, AReconnectionKeepsTheHiddenChoiceAndTriesTheFolderShownFirst)
{
    startPanes();
    calls->localDirs.insert(u"/work"_s, listingJson(u"/work"_s));
    (void)local().openDirectory(u"/work"_s);
    settle();
    local().toggleShowHidden();
    settle();
    calls->localReads.clear();
    calls->remoteReads.clear();

    model->onReady();
    advance(100ms);
    EXPECT_EQ(localReadPaths(), QStringList {u"/work"_s});
    EXPECT_TRUE(local().options().showHidden) << "the user's choice, not the saved one";
    advance(1s);
    advance(100ms);
    EXPECT_EQ(remoteReadPaths(), QStringList {u"/home/peer"_s}) << "the peer's home is kept";
    EXPECT_EQ(remote().homePath(), u"/home/peer"_s);
}

TEST_F(FilePaneStart, AReconnectionFailsThePeerReadsOfTheOldConnection)
{
    model->onReady();
    advance(100ms);
    // No answer is sent for this read, so only the second onReady can finish it.
    const QFuture<bool> pending = remote().openDirectory(u"/old"_s);
    settle();
    model->onReady();
    settle();
    EXPECT_TRUE(pending.isFinished());
    EXPECT_FALSE(pending.result()) << "the open reports the failure";
}

TEST_F(FilePaneStart, ClosingSavesEachPanesFolderThenItsHiddenChoiceInOrder)
{
    startPanes();
    remote().toggleShowHidden();
    settle();
    // Drops writes made by the toggle, leaving those of the close to compare.
    calls->optionWrites.clear();
    const QFuture<void> closed = model->close();
    settle();
    ASSERT_TRUE(closed.isFinished());
    // A choice that is off is written as an empty text, one that is on as Y.
    EXPECT_EQ(calls->optionWrites,
        (QStringList {u"local_dir=/home/u"_s, u"local_show_hidden="_s, u"remote_dir=/home/peer"_s,
            u"remote_show_hidden=Y"_s}));
    // The folders are forgotten after they are saved: the writes above still carry both paths.
    EXPECT_EQ(local().directory().path, QString());
    EXPECT_EQ(remote().homePath(), QString());
    EXPECT_GE(sessionWindow().dialogs.value(ffi->sessionId())->dismissedAll, 1);
}

TEST_F(FilePaneStart, ClosingAPaneThatNeverShowedAFolderKeepsTheFolderSavedBefore)
{
    calls->peerOptions.insert(u"remote_dir"_s, u"/kept"_s);
    const QFuture<void> closed = model->close();
    settle();
    ASSERT_TRUE(closed.isFinished());
    // No pane was started, so there is no folder to write; an empty remote_dir here would wipe
    // /kept.
    EXPECT_EQ(
        calls->optionWrites, (QStringList {u"local_show_hidden="_s, u"remote_show_hidden="_s}));
    EXPECT_EQ(calls->peerOptions.value(u"remote_dir"_s), u"/kept"_s);
}
