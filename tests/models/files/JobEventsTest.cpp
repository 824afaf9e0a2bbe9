// The job table under the core's job events: the order of "job_done" and "job_error" for each
// kind of job, progress, saved jobs offered again, the deletion flow's wait, the one-way tip
// and the job ids a window draws.

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "models/files/JobID.h"
#include "models/files/JobResultListener.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Sends the job table the text events of the core and checks what each one leaves behind: the
// row's state, the answer whether to read the panes again, the conflict batch, the dialogs and the
// calls back to the core. A row gets its id from the scripted list of core ids, so that list is
// filled before a row is added and the events carry the same id. Done events go through a future
// and need the event loop to settle before their answer is read; errors and progress are checked
// straight after the call.
class JobEvents : public JobFixture
{
};

// An error wins in either order: a done that follows it leaves the row in error with its text, and
// an error that follows a done turns the finished row into a failed one.
TEST_F(JobEvents, DoneAndErrorInEitherOrderEndAsTheFirstSaid)
{
    struct Case {
        const char *name;
        JobType type;
        bool isRemote;
        QList<QJsonObject> events;
        JobState state;
        QString err;
        // Answer of the last done event; empty where the case does not check it, as when no done
        // is sent.
        std::optional<bool> lastRefresh;
    };
    const QJsonObject doneEvt = event({{"id", u"7"_s}, {"file_num", u"2"_s}, {"speed", u"10.5"_s}});
    const QJsonObject errEvt
        = event({{"id", u"7"_s}, {"file_num", u"1"_s}, {"err", u"disk full"_s}});
    // The text "skipped" is the exception among the errors here: the row ends as done and keeps
    // the text.
    const QJsonObject skipEvt
        = event({{"id", u"7"_s}, {"file_num", u"0"_s}, {"err", u"skipped"_s}});
    const Case cases[] = {
        {"upload done", JobType::transfer, false, {doneEvt}, JobState::done, {}, true},
        {"download error, then a late done", JobType::transfer, true, {errEvt, doneEvt},
            JobState::error, u"disk full"_s, true},
        {"upload error, then a late done", JobType::transfer, false, {errEvt, doneEvt},
            JobState::error, u"disk full"_s, true},
        {"done, then an error", JobType::transfer, false, {doneEvt, errEvt}, JobState::error,
            u"disk full"_s, std::nullopt},
        {"skipped", JobType::transfer, false, {skipEvt}, JobState::done, u"skipped"_s,
            std::nullopt},
        {"file deletion done", JobType::deleteFile, true, {doneEvt}, JobState::done, {}, true},
        {"file deletion error", JobType::deleteFile, true, {errEvt}, JobState::error,
            u"disk full"_s, std::nullopt},
        {"folder deletion, last file", JobType::deleteDir, false, {doneEvt}, JobState::done, {},
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An id is used up when a row takes it, so each case supplies 7 again; the removal at the
        // end of the loop frees the row for the next case.
        calls->coreJobIds = {7};
        const Entry entry = fileEntry(u"/x"_s);
        if (c.type == JobType::transfer)
            jobs().addTransferJob(entry, c.isRemote);
        else if (c.type == JobType::deleteFile)
            jobs().addDeleteFileJob(entry, c.isRemote);
        else
            jobs().addDeleteDirJob(entry, c.isRemote, 3);
        // Puts the job in a batch first, otherwise the check below that it has left would pass
        // without proving anything.
        jobs().registerTransferConflictBatch({7});
        std::optional<bool> refresh;
        for (const QJsonObject &evt : c.events) {
            const bool isDone = !evt.contains("err"_L1);
            if (isDone)
                refresh = done(evt);
            else
                jobs().jobError(evt);
        }
        EXPECT_EQ(row(7).state, c.state);
        EXPECT_EQ(row(7).err, c.err);
        EXPECT_TRUE(row(7).hasProgress);
        if (c.lastRefresh) {
            EXPECT_EQ(refresh, c.lastRefresh);
        }
        EXPECT_FALSE(jobs().hasTransferConflictJob(7)) << "an ended job leaves its batch";
        jobs().removeJob(7);
    }
}

TEST_F(JobEvents, FolderDeletionsFinishWithTheirLastFileOnly)
{
    calls->coreJobIds = {3};
    // Three files are numbered 0 to 2, so only a done for file 2 ends the job.
    jobs().addDeleteDirJob(fileEntry(u"/d"_s, 0, 1), false, 3);
    int changes = 0;
    QObject::connect(&jobs(), &JobController::jobChanged, &jobs(), [&] { ++changes; });

    EXPECT_EQ(done(event({{"id", u"3"_s}, {"file_num", u"1"_s}})), false);
    EXPECT_EQ(row(3).fileNum, 1);
    EXPECT_EQ(row(3).state, JobState::none);
    EXPECT_EQ(done(event({{"id", u"3"_s}, {"file_num", u"0"_s}})), true)
        << "an older file: the panes are read, the row stays";
    EXPECT_EQ(row(3).fileNum, 1);
    // File 1 moved the row and signalled once; the late file 0 neither moved it back nor
    // signalled.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(done(event({{"id", u"3"_s}, {"file_num", u"2"_s}})), true);
    EXPECT_EQ(row(3).state, JobState::done);
}

TEST_F(JobEvents, UnknownOrUnreadableJobsOnlyLeaveTheirBatch)
{
    transfer(5);
    // Id 99 has no row but sits in the batch, so its done must still take it out. The unreadable
    // ids that follow match nothing and must leave job 5 where it is.
    jobs().registerTransferConflictBatch({5, 99});
    EXPECT_EQ(done(event({{"id", u"99"_s}})), true);
    EXPECT_FALSE(jobs().hasTransferConflictJob(99));
    EXPECT_EQ(done(event({{"id", u"not a number"_s}})), true);
    jobs().jobError(event({{"id", u"x"_s}, {"err", u"e"_s}}));
    EXPECT_EQ(row(5).state, JobState::inProgress);
    EXPECT_TRUE(jobs().hasTransferConflictJob(5));
}

TEST_F(JobEvents, ProgressUpdatesTheRowAndMalformedProgressChangesNothingVisible)
{
    transfer(4, false, 4000);
    int changes = 0;
    QObject::connect(&jobs(), &JobController::jobChanged, &jobs(), [&] { ++changes; });
    // With 1000 of 4000 bytes finished the row shows 25%, and the speed is read in exponent form
    // too, 1.5e3 being 1500.
    jobs().tryUpdateJobProgress(event({{"id", u"4"_s}, {"file_num", u"2"_s}, {"speed", u"1.5e3"_s},
        {"finished_size", u"1000"_s}}));
    EXPECT_EQ(row(4).fileNum, 2);
    EXPECT_EQ(row(4).speed, 1500.0);
    EXPECT_EQ(row(4).finishedSize, 1000);
    EXPECT_EQ(row(4).percentText(), u"25%"_s);
    // The first event lacks its speed and size, the second has a file number that is no number.
    // Neither is applied in part: the row stays at file 2 although the first one says 3.
    jobs().tryUpdateJobProgress(event({{"id", u"4"_s}, {"file_num", u"3"_s}}));
    jobs().tryUpdateJobProgress(event(
        {{"id", u"4"_s}, {"file_num", u"x"_s}, {"speed", u"1"_s}, {"finished_size", u"2"_s}}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(row(4).fileNum, 2);
}

TEST_F(JobEvents, TheDeletionsWaitIsAnsweredOnlyByItsOwnJob)
{
    calls->coreJobIds = {11, 12};
    jobs().addDeleteFileJob(fileEntry(u"/a"_s), true);
    transfer(12);
    const QFuture<QJsonObject> wait = jobs().resultListener().start(11);
    // One wait at a time: the second start fails at once and leaves the first one listening.
    EXPECT_TRUE(failureText(jobs().resultListener().start(11)).contains(u"Already start listen"_s));

    EXPECT_EQ(done(event({{"id", u"12"_s}})), true);
    EXPECT_FALSE(wait.isFinished()) << "another job's end is not the deletion's answer";
    EXPECT_EQ(done(event({{"id", u"11"_s}})), false) << "the deletion reads its pane itself";
    ASSERT_TRUE(wait.isFinished());
    EXPECT_EQ(wait.result().value("id"_L1).toString(), u"11"_s);

    // The answered wait has freed the listener, so the same id can be waited for again. No event
    // comes this time, and after five seconds the wait fails and the listener is free once more.
    const QFuture<QJsonObject> late = jobs().resultListener().start(11);
    advance(5000ms);
    EXPECT_EQ(failureText(late), u"Time out"_s);
    EXPECT_FALSE(jobs().resultListener().isListening());
}

TEST_F(JobEvents, TheOneWayTipShowsAtMostEveryThreeSeconds)
{
    transfer(8);
    const QJsonObject tip
        = event({{"id", u"8"_s}, {"file_num", u"0"_s}, {"err", u"one-way-file-transfer-tip"_s}});
    // Leaves more than three seconds before the first tip, so that the limit cannot hold it back.
    advance(3001ms);
    jobs().jobError(tip);
    advance(2000ms);
    jobs().jobError(tip);
    // The third tip comes 3.5 s after the first and is shown. The gap counts from the last tip
    // shown, not from the one held back 1.5 s earlier, which gives two boxes for three tips.
    advance(1500ms);
    jobs().jobError(tip);
    ASSERT_EQ(dialogs().boxes.size(), 2);
    const MsgBoxRequest &box = dialogs().boxes.first().request;
    EXPECT_EQ(box.type, u"custom-nocancel"_s);
    EXPECT_EQ(box.title, u"Error"_s);
    EXPECT_EQ(box.text, u"one-way-file-transfer-tip"_s);

    jobs().cancelTransferConflictBatch(8);
    // Long enough for the limit to let a tip through, so the missing third box is due to the
    // cancelled row.
    advance(4000ms);
    jobs().jobError(tip);
    EXPECT_EQ(dialogs().boxes.size(), 2) << "a cancelled row takes no tip";
    EXPECT_TRUE(row(8).isCancelled());
}

TEST_F(JobEvents, FallbackIdsCountOnAboveTheCoresIds)
{
    // With no id from the core the table counts for itself from 1.
    calls->coreJobIds = {};
    EXPECT_EQ(jobs().nextJobId(), 1);
    EXPECT_EQ(jobs().nextJobId(), 2);
    EXPECT_EQ(jobs().nextJobId(), 3);
    calls->coreJobIds = {40};
    EXPECT_EQ(jobs().nextJobId(), 40);
    // The list is empty again after 40, and the count goes on from the highest id seen; carrying
    // on from its own 3 would give 4.
    EXPECT_EQ(jobs().nextJobId(), 41) << "never an id the core gave this window";
}

TEST_F(JobEvents, SavedJobsAreOfferedPausedOrResumedUnderTheirId)
{
    // The saved job is JSON held as text in the event's "value", so it is parsed a second time.
    const auto saved = [](const QString &json) { return event({{"value", json}}); };
    struct Case {
        const char *name;
        QString value;
        QStringList calls;
        // State of the row added. Empty means no new row, which holds both for a job started at
        // once and for one that is refused.
        std::optional<JobState> row;
    };
    // For a download the peer's path is the source, for an upload the two paths change places. The
    // last three cases reach the core with no call at all: /home/u/../../etc/passwd would end at
    // /etc/passwd, "y" has no root, and "no" is a text where a boolean belongs.
    const Case cases[] = {
        {"download offered paused",
            uR"({"remote":"/p/big.iso","to":"/home/u/big.iso","show_hidden":false,"file_num":3,"is_remote":true,"auto_start":false})"_s,
            {u"add 50 /p/big.iso -> /home/u/big.iso file 3 remote"_s}, JobState::paused},
        {"upload started at once under its own id",
            uR"({"remote":"/p/x","to":"/home/u/x","show_hidden":true,"file_num":0,"is_remote":false,"auto_start":true,"id":77})"_s,
            {u"add 77 /home/u/x -> /p/x file 0 local"_s, u"resume 77 local"_s}, std::nullopt},
        {"auto start without an id: paused under a fresh one",
            uR"({"remote":"/p/y","to":"/home/u/y","show_hidden":false,"file_num":0,"is_remote":true,"auto_start":true})"_s,
            {u"add 50 /p/y -> /home/u/y file 0 remote"_s}, JobState::paused},
        {"a download into a path that climbs out",
            uR"({"remote":"/p/y","to":"/home/u/../../etc/passwd","show_hidden":false,"file_num":0,"is_remote":true})"_s,
            {}, std::nullopt},
        {"a relative download target",
            uR"({"remote":"/p/y","to":"y","show_hidden":false,"file_num":0,"is_remote":true})"_s,
            {}, std::nullopt},
        {"keys of the wrong kind",
            uR"({"remote":"/p/y","to":"/a","show_hidden":"no","file_num":0,"is_remote":true})"_s,
            {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls->jobCalls.clear();
        calls->coreJobIds = {50};
        const qsizetype rows = jobs().jobTable().size();
        model->loadLastJob(saved(c.value));
        settle();
        EXPECT_EQ(calls->jobCalls, c.calls);
        EXPECT_EQ(jobs().jobTable().size(), rows + (c.row ? 1 : 0));
        if (c.row) {
            EXPECT_EQ(jobs().jobTable().constLast().state, *c.row);
            // An offered job joins a conflict batch as soon as its row exists, before it is
            // resumed.
            EXPECT_TRUE(jobs().hasTransferConflictJob(jobs().jobTable().constLast().id));
        }
        for (const JobProgress &job : jobs().jobTable())
            jobs().removeJob(job.id);
    }
}

TEST_F(JobEvents, ResumingAPausedRowStartsIt)
{
    // The "auto_start" key is absent, which counts as not starting: the job waits as a paused row.
    model->loadLastJob(event({{"value",
        uR"({"remote":"/p/a","to":"/home/u/a","show_hidden":false,"file_num":0,"is_remote":true})"_s}}));
    settle();
    const int id = jobs().jobTable().constLast().id;
    jobs().resumeJob(id);
    settle();
    EXPECT_EQ(row(id).state, JobState::inProgress);
    EXPECT_EQ(calls->jobCalls.constLast(), u"resume %1 remote"_s.arg(id));
    // An id without a row is ignored, so the calls stay at two, the add and the resume.
    jobs().resumeJob(12345);
    EXPECT_EQ(calls->jobCalls.size(), 2);
}

TEST_F(JobEvents, FolderCountsArriveForTheirJob)
{
    transfer(6);
    // The counts are numbers in a nested JSON text, unlike the plain texts of the other events;
    // the fraction of 4096.7 is cut off, not rounded.
    jobs().updateFolderFiles(
        event({{"info", uR"({"id":6,"num_entries":12,"total_size":4096.7})"_s}}));
    EXPECT_EQ(row(6).numEntries, 12);
    EXPECT_EQ(row(6).totalSize, 4096);
    jobs().updateFolderFiles(event({{"info", u"not json"_s}}));
    EXPECT_EQ(row(6).numEntries, 12);
}

TEST_F(JobEvents, AFinishedJobsRefreshNeverUndoesTheUsersNavigation)
{
    startPanes();
    const QString next = u"/home/u/next"_s;
    calls->localDirs.insert(next, listingJson(next, {{u"n.txt"_s}}));
    // Holds back the listing, so both refreshes fall while the pane still shows the old folder and
    // the new one is on its way.
    calls->heldLocal.append(next);
    (void)local().openDirectory(next);
    model->refreshAll(); // a job ended while the folder was opening
    model->refreshAll();
    settle();
    calls->answerLocal(next, calls->localDirs.value(next));
    calls->answerLocal(next, calls->localDirs.value(next));
    calls->heldLocal.clear();
    // Gives whatever the refreshes left waiting time to run; a late read of the old folder would
    // show here as the pane jumping back from the one the user chose.
    advance(100ms);
    EXPECT_EQ(local().directory().path, next);
}
