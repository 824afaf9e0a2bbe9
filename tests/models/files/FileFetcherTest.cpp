// The folder reads of a session: sharing of pending peer reads, time-outs on the fake clock,
// pairing of answers (the home answer, the job listings), core errors and reconnections.

#include "models/files/FileFetcher.h"

#include <gtest/gtest.h>

#include <QObject>

#include "FakeClock.h"
#include "FakeFileCalls.h"
#include "ListingJson.h"
#include "QtPrinting.h"
#include "Settle.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Plays both ends of a FileFetcher: the caller that asks for a folder, and the core that answers,
// fails or stays silent. A read is opened with a fetch method and ended by a listing given to the
// tryComplete methods, by an error, by moving the fake clock or by a new remote session. The
// requests it sends pile up in the scripted calls, where the tests count them. settle() runs what
// is queued, so it comes between ending a read and reading its result. failureText tells how a
// future stands: "(pending)" while open, empty after success, else the error's message.
FileDirectory fetchedListing(
    const QString &path, std::initializer_list<ListedEntry> entries = {}, int id = 0)
{
    return FileDirectory::fromJsonText(listingJson(path, entries, id));
}

class FileFetcherTest : public ::testing::Test
{
protected:
    // The clock, the calls and the owner stand before the fetcher because members are built in
    // this order and destroyed in reverse, and the fetcher is given all three.
    FakeClock clock;
    FakeFileCalls calls;
    QObject owner;
    // The third argument supplies the session id. Here it gives a fresh one on each call; a test
    // further down passes one that throws instead.
    FileFetcher fetcher {clock, calls, [] { return QUuid::createUuid(); }, &owner};
};

} // namespace

TEST_F(FileFetcherTest, CallersOfOnePeerFolderShareOneReadItsAnswerAndItsTimeOut)
{
    const QFuture<FileDirectory> first = fetcher.fetchDirectory(u"/data"_s, false, false);
    const QFuture<FileDirectory> second = fetcher.fetchDirectory(u"/data"_s, false, false);
    // Checked without settle(): the request is recorded by the time fetchDirectory returns, and
    // the second caller has joined it rather than queued one of its own.
    ASSERT_EQ(calls.remoteReads.size(), 1) << "one request for both";
    // fetchedListing leaves the job id at 0, the id of a plain read. One such listing ends the
    // shared read for both callers.
    EXPECT_EQ(fetcher.tryCompleteTask(fetchedListing(u"/data"_s, {{u"f"_s}}), false),
        FileFetcher::Completed::requestedRead);
    settle();
    EXPECT_EQ(first.result().entries.size(), 1);
    EXPECT_EQ(second.result(), first.result());
    EXPECT_FALSE(fetcher.hasPendingRemoteRead(u"/data"_s));

    const QFuture<FileDirectory> third = fetcher.fetchDirectory(u"/slow"_s, false, false);
    const QFuture<FileDirectory> fourth = fetcher.fetchDirectory(u"/slow"_s, false, false);
    // The limit for a plain peer read is exactly 30 s: at 29,999 ms it is still open, and the next
    // millisecond ends it for both callers.
    clock.advance(29'999ms);
    EXPECT_EQ(failureText(third), u"(pending)"_s);
    clock.advance(1ms);
    settle();
    EXPECT_EQ(failureText(third), u"Failed to read dir, timeout"_s);
    EXPECT_EQ(failureText(fourth), u"Failed to read dir, timeout"_s);
    // The time-out also took the read off the pending ones, so this listing has nothing to pair
    // with, and the next fetch of /slow would start afresh.
    EXPECT_EQ(
        fetcher.tryCompleteTask(fetchedListing(u"/slow"_s), false), FileFetcher::Completed::nothing)
        << "a late answer finds nothing";
}

TEST_F(FileFetcherTest, AReadWithTheOtherHiddenFlagWaitsUntilThePendingOneEnded)
{
    const QFuture<FileDirectory> plain = fetcher.fetchDirectory(u"/d"_s, false, false);
    // tryCompleteTask gets a listing and its side, and neither tells which hidden flag was asked
    // for. Two open reads of /d could not be told apart, so this one is held back instead of sent
    // or shared.
    const QFuture<FileDirectory> hidden = fetcher.fetchDirectory(u"/d"_s, false, true);
    settle();
    ASSERT_EQ(calls.remoteReads.size(), 1) << "its answer would not list the hidden entries";
    // Ending the first read is what releases the waiting one. Its request goes out by the
    // following settle(), as remoteReads[1].
    fetcher.tryCompleteTask(fetchedListing(u"/d"_s, {{u"f"_s}}), false);
    settle();
    ASSERT_EQ(calls.remoteReads.size(), 2);
    EXPECT_TRUE(calls.remoteReads[1].hidden);
    fetcher.tryCompleteTask(fetchedListing(u"/d"_s, {{u"f"_s}, {u".h"_s}}), false);
    settle();
    EXPECT_EQ(plain.result().entries.size(), 1);
    EXPECT_EQ(hidden.result().entries.size(), 2);

    // A reconnection while it waits: it fails and sends nothing.
    const QFuture<FileDirectory> before = fetcher.fetchDirectory(u"/e"_s, false, false);
    const QFuture<FileDirectory> waiting = fetcher.fetchDirectory(u"/e"_s, false, true);
    // A new session fails the read already sent and the one still waiting alike. The count stays
    // at 3, two for /d and one for /e, so the waiting read was dropped before it reached the peer.
    fetcher.beginRemoteSession();
    settle();
    EXPECT_EQ(
        failureText(before), u"Remote directory read cancelled because the session changed"_s);
    EXPECT_EQ(failureText(waiting), failureText(before));
    EXPECT_EQ(calls.remoteReads.size(), 3);
}

TEST_F(FileFetcherTest, AnAnswerForAnotherFolderIsTheHomeAnswerOnlyWhileTheHomeReadIsAlone)
{
    // True with nothing pending means only that the path does not rule it out. The next check
    // shows that no read is completed, so this answer alone does not make a listing the home.
    EXPECT_TRUE(fetcher.isLikelyRemoteHomeResponse(u"/any"_s)) << "nothing pending";
    EXPECT_EQ(
        fetcher.tryCompleteTask(fetchedListing(u"/any"_s), false), FileFetcher::Completed::nothing);

    // An empty path asks for the peer's home. The answer carries the real path, here /home/u, so
    // it can't be paired by comparing paths and is recognised by being the only candidate.
    const QFuture<FileDirectory> home = fetcher.fetchDirectory(QString(), false, false);
    EXPECT_TRUE(fetcher.isLikelyRemoteHomeResponse(u"/home/u"_s));
    EXPECT_FALSE(fetcher.isLikelyRemoteHomeResponse(QString()));
    const QFuture<FileDirectory> other = fetcher.fetchDirectory(u"/x"_s, false, false);
    EXPECT_FALSE(fetcher.isLikelyRemoteHomeResponse(u"/home/u"_s));
    // While /x is also open, a listing of /home/u could belong to either read, so it is left
    // unpaired and the home read stays open.
    EXPECT_EQ(fetcher.tryCompleteTask(fetchedListing(u"/home/u"_s), false),
        FileFetcher::Completed::nothing);

    // Once /x is answered the home read is alone again, and the same listing that was turned away
    // above is accepted below.
    fetcher.tryCompleteTask(fetchedListing(u"/x"_s), false);
    EXPECT_EQ(fetcher.tryCompleteTask(fetchedListing(u"/home/u"_s, {{u"f"_s}}, 0), true),
        FileFetcher::Completed::nothing)
        << "this machine's listings answer no read";
    EXPECT_EQ(fetcher.tryCompleteTask(fetchedListing(u"/home/u"_s, {{u"f"_s}}), false),
        FileFetcher::Completed::homeRead);
    settle();
    EXPECT_EQ(home.result().path, u"/home/u"_s);
}

TEST_F(FileFetcherTest, ACoreErrorWithoutAJobFailsTheOnlyPendingReadOrNone)
{
    const QFuture<FileDirectory> a = fetcher.fetchDirectory(u"/a"_s, false, false);
    const QFuture<FileDirectory> b = fetcher.fetchDirectory(u"/b"_s, false, false);
    // This error names neither a job nor a folder. With /a and /b both open it can't be assigned,
    // so false is returned and both go on waiting.
    EXPECT_FALSE(fetcher.tryCompleteRemoteTaskWithError(u"denied"_s));
    fetcher.tryCompleteTask(fetchedListing(u"/a"_s), false);
    // Only /b is left, so the error must be its own. The read of /a, already answered, keeps its
    // success, and a further error finds no read and returns false.
    EXPECT_TRUE(fetcher.tryCompleteRemoteTaskWithError(u"denied"_s));
    settle();
    EXPECT_EQ(failureText(a), QString());
    EXPECT_EQ(failureText(b), u"denied"_s);
    EXPECT_FALSE(fetcher.tryCompleteRemoteTaskWithError(u"again"_s));
}

TEST_F(FileFetcherTest, AFailedSendEndsTheReadSoTheNextOneSendsAgain)
{
    // Makes the fake calls fail the send. The error reaches the caller through the future, with
    // the text of the failure inside it.
    calls.sendFailure = u"the peer is gone"_s;
    const QFuture<FileDirectory> failed = fetcher.fetchDirectory(u"/a"_s, false, false);
    settle();
    EXPECT_TRUE(failureText(failed).contains(u"the peer is gone"_s));
    calls.sendFailure.clear();
    (void)fetcher.fetchDirectory(u"/a"_s, false, false);
    // The failed attempt was recorded too, so 2 means that a second request was made. Had the
    // failed read stayed pending, the new caller would have joined it and the count would be 1.
    EXPECT_EQ(calls.remoteReads.size(), 2);

    // A fetcher whose session id can't be had. The exception thrown by the lambda comes out of the
    // future, not out of fetchDirectory, for local and peer reads alike, and no pending read is
    // left behind.
    FileFetcher orphan(
        clock, calls, []() -> QUuid { throw FileReadError(u"the session is gone"_s); });
    const QFuture<FileDirectory> local = orphan.fetchDirectory(u"/a"_s, true, false);
    const QFuture<FileDirectory> remote = orphan.fetchDirectory(u"/a"_s, false, false);
    settle();
    EXPECT_EQ(failureText(local), u"the session is gone"_s);
    EXPECT_EQ(failureText(remote), u"the session is gone"_s);
    EXPECT_FALSE(orphan.hasPendingRemoteRead(u"/a"_s));
}

TEST_F(FileFetcherTest, LocalReadsAreOneCallEachAndNeverTouchThePeerReads)
{
    calls.localDirs.insert(u"/a"_s, listingJson(u"/a"_s, {{u"mine"_s}}));
    // Well-formed JSON whose "entries" is a number instead of a list: the read fails with a
    // message that names the field.
    calls.localDirs.insert(u"/bad"_s, u"{\"id\":0,\"path\":\"/bad\",\"entries\":7}"_s);
    const QFuture<FileDirectory> remote = fetcher.fetchDirectory(u"/a"_s, false, false);
    const QFuture<FileDirectory> local1 = fetcher.fetchDirectory(u"/a"_s, true, false);
    const QFuture<FileDirectory> local2 = fetcher.fetchDirectory(u"/a"_s, true, false);
    const QFuture<FileDirectory> bad = fetcher.fetchDirectory(u"/bad"_s, true, false);
    const QFuture<FileDirectory> missing = fetcher.fetchDirectory(u"/none"_s, true, false);
    settle();
    // Two reads of /a, one of /bad and one of /none. Unlike peer reads, equal local reads are not
    // merged.
    EXPECT_EQ(calls.localReads.size(), 4);
    EXPECT_EQ(local1.result().entries[0].name, u"mine"_s);
    EXPECT_EQ(local2.result(), local1.result());
    EXPECT_TRUE(failureText(bad).contains(u"entries"_s));
    EXPECT_TRUE(failureText(missing).contains(u"Cannot read /none"_s));
    // The local listing has the same path as the open peer read and still must not end it: the two
    // sides are kept apart.
    EXPECT_EQ(failureText(remote), u"(pending)"_s);
    EXPECT_TRUE(fetcher.hasPendingRemoteRead(u"/a"_s));
}

TEST_F(FileFetcherTest, ARecursiveReadTakesOnlyTheAnswerOfItsSideAndFolder)
{
    const QFuture<FileDirectory> remote
        = fetcher.fetchDirectoryRecursiveToRemove(7, u"/peer/dir"_s, false, false);
    ASSERT_EQ(calls.recursiveReads.size(), 1);
    EXPECT_TRUE(calls.recursiveReads[0].isRemote);
    EXPECT_TRUE(calls.recursiveReads[0].hidden) << "hidden files are deleted too";

    // Both listings carry job id 7, the first from the wrong side and the second for the wrong
    // folder. The id alone is not enough to end a recursive read.
    fetcher.tryCompleteTask(fetchedListing(u"/peer/dir"_s, {{u"x"_s}}, 7), true);
    fetcher.tryCompleteTask(fetchedListing(u"/peer/other"_s, {{u"x"_s}}, 7), false);
    settle();
    EXPECT_EQ(failureText(remote), u"(pending)"_s) << "another side's or folder's listing";
    // In a recursive listing a name may hold folder parts, as in "a/b.txt", relative to the folder
    // that was read.
    EXPECT_EQ(
        fetcher.tryCompleteTask(fetchedListing(u"/peer/dir"_s, {{u"a/b.txt"_s, 4, 3}}, 7), false),
        FileFetcher::Completed::recursiveRead);
    settle();
    EXPECT_EQ(remote.result().entries[0].name, u"a/b.txt"_s);

    const QFuture<FileDirectory> local
        = fetcher.fetchDirectoryRecursiveToRemove(8, u"/here"_s, true, false);
    // Folders are compared as exact text: neither the empty path nor "/here/" with its trailing
    // separator counts as "/here".
    fetcher.tryCompleteTask(fetchedListing(QString(), {{u"f"_s}}, 8), true);
    fetcher.tryCompleteTask(fetchedListing(u"/here/"_s, {{u"f"_s}}, 8), true);
    settle();
    EXPECT_EQ(failureText(local), u"(pending)"_s) << "a listing of no folder, or spelt otherwise";
    fetcher.tryCompleteTask(fetchedListing(u"/here"_s, {{u"f"_s}}, 8), true);
    settle();
    EXPECT_EQ(local.result().entries.size(), 1);

    struct Case {
        const char *what;
        QString name;
        bool isWindows;
    };
    // Names that would lead out of the folder being removed. From /d, "a/../../etc/passwd" goes to
    // /d/a, back to /d, up to / and ends at /etc/passwd, so acting on it would touch files
    // elsewhere. The drive and backslash cases run with Windows path rules.
    const Case leaving[] = {
        {"a parent part", u"a/../../etc/passwd"_s, false},
        {"an absolute path", u"/etc/passwd"_s, false},
        {"a drive root", u"C:\\Windows\\x"_s, true},
        {"a parent part after a backslash", u"a\\..\\..\\x"_s, true},
        {"no name", QString(), false},
    };
    int job = 20;
    for (const Case &c : leaving) {
        SCOPED_TRACE(c.what);
        // Counts up from 21, so each case has a job id of its own and can't be refused as a
        // duplicate.
        const QFuture<FileDirectory> read
            = fetcher.fetchDirectoryRecursiveToRemove(++job, u"/d"_s, false, c.isWindows);
        // Built directly instead of from JSON, so the refusal comes from the fetcher's own check.
        // The whole listing is refused and the read ends in failure; it is not left pending.
        fetcher.tryCompleteTask(FileDirectory {{Entry {4, 0, c.name, {}, 1}}, job, u"/d"_s}, false);
        settle();
        EXPECT_TRUE(failureText(read).startsWith(u"Refused the listing of /d"_s))
            << failureText(read).toStdString();
    }
}

TEST_F(FileFetcherTest, RecursiveReadsEndByAnswerErrorOrTimeOutAndJobActivityKeepsThemAlive)
{
    const QFuture<FileDirectory> read
        = fetcher.fetchDirectoryRecursiveToRemove(5, u"/big"_s, false, false);
    // The same job id while the first read is open. Recursive reads are not shared: the second
    // caller gets an error and the first read goes on undisturbed.
    const QFuture<FileDirectory> again
        = fetcher.fetchDirectoryRecursiveToRemove(5, u"/big"_s, false, false);
    settle();
    EXPECT_EQ(
        failureText(again), u"Failed to registerRemoveTask, already have same ReadRecursive job"_s);
    EXPECT_EQ(calls.recursiveReads.size(), 1) << "the second is refused before it is sent";
    // Three steps of 1.5 s make 4.5 s, well over the 2 s limit, but each report of job 5 starts
    // the wait anew and no single gap reaches 2 s.
    for (int i = 0; i < 3; ++i) {
        clock.advance(1500ms);
        fetcher.noteJobActivity(5);
    }
    EXPECT_EQ(failureText(read), u"(pending)"_s) << "a big tree answers later than 2 s";
    clock.advance(2s);
    settle();
    EXPECT_EQ(failureText(read), u"Failed to read dir, timeout"_s);

    const QFuture<FileDirectory> failing
        = fetcher.fetchDirectoryRecursiveToRemove(6, u"/x"_s, true, false);
    // An error that names its job ends that read directly, also for a read of this machine.
    fetcher.tryCompleteRecursiveTaskWithError(6, u"Permission denied"_s);
    const QFuture<FileDirectory> documents
        = fetcher.fetchDirectoryRecursiveToRemove(9, u"/@quorvane/tree/p/t"_s, false, false);
    // 29 s is far past the 2 s of an ordinary recursive read, so staying open shows the longer
    // limit of this path.
    clock.advance(29s);
    settle();
    EXPECT_EQ(failureText(failing), u"Permission denied"_s);
    EXPECT_EQ(failureText(documents), u"(pending)"_s) << "document trees get 30 s";
}

TEST_F(FileFetcherTest, EmptyFolderSearchesPairByPathTimeOutAndFailOnAReconnectOnlyInDocumentTrees)
{
    calls.localEmptyDirs.insert(u"/l"_s, u"[{\"id\":0,\"path\":\"/l/e\",\"entries\":[]}]"_s);
    const QFuture<QList<FileDirectory>> local = fetcher.readEmptyDirs(u"/l"_s, true, false);
    const QFuture<QList<FileDirectory>> first = fetcher.readEmptyDirs(u"/r"_s, false, true);
    // A second search of the same folder is refused while the first is open, where a plain read
    // would share it.
    const QFuture<QList<FileDirectory>> second = fetcher.readEmptyDirs(u"/r"_s, false, true);
    settle();
    EXPECT_EQ(local.result()[0].path, u"/l/e"_s);
    EXPECT_EQ(
        failureText(second), u"Failed to registerReadEmptyDirsTask, already have same read job"_s);
    // Text that can't be parsed ends nothing: the open search survives it and takes the next
    // answer.
    fetcher.tryCompleteEmptyDirsTask(u"not json"_s);
    fetcher.tryCompleteEmptyDirsTask(emptyDirsValue(u"/r"_s, {u"/r/a"_s, u"/r/b"_s}));
    settle();
    EXPECT_EQ(first.result().size(), 2);

    const QFuture<QList<FileDirectory>> late = fetcher.readEmptyDirs(u"/late"_s, false, false);
    // Exactly the limit. The answer follows without a settle() in between and is still too late,
    // because the time-out has already decided the search.
    clock.advance(2s);
    fetcher.tryCompleteEmptyDirsTask(emptyDirsValue(u"/late"_s, {u"/late/a"_s}));
    settle();
    EXPECT_EQ(failureText(late), u"Failed to read empty dirs, timeout"_s);

    // The last argument ties the search to transfer job 3, whose activity then extends its wait.
    const QFuture<QList<FileDirectory>> forJob = fetcher.readEmptyDirs(u"/job"_s, false, false, 3);
    const QFuture<QList<FileDirectory>> documents
        = fetcher.readEmptyDirs(u"/@quorvane/tree/p/t"_s, false, false);
    const QFuture<QList<FileDirectory>> ordinary = fetcher.readEmptyDirs(u"/o"_s, false, false);
    // At 1.5 s job 3 reports, which moves its search's end from 2 s to 3.5 s. At 3 s the ordinary
    // search has timed out and the one for the job is still open. The new session at 1.5 s cancels
    // only the document tree's search.
    clock.advance(1500ms);
    fetcher.noteJobActivity(3);
    fetcher.beginRemoteSession();
    clock.advance(1500ms);
    settle();
    EXPECT_EQ(
        failureText(documents), u"Remote directory read cancelled because the session changed"_s);
    EXPECT_EQ(failureText(ordinary), u"Failed to read empty dirs, timeout"_s);
    EXPECT_EQ(failureText(forJob), u"(pending)"_s) << "its transfer job is still reporting";
    // An answer with no folders is a success with an empty list, not a failure.
    fetcher.tryCompleteEmptyDirsTask(emptyDirsValue(u"/job"_s, {}));
    settle();
    EXPECT_EQ(failureText(forJob), QString());
}
