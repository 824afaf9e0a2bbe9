// The overwrite questions of a session: asked one at a time through the 100 ms queue, answered
// for the whole batch with "Do this for all conflicts", cancelled with their batch, and dropped
// when their job is no longer in a batch.

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "models/files/FileDialogEventLoop.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Setup starts the question queue with onReady(); after that, questions move on only when a test
// advances the clock with tick().
class OverwriteQueue : public JobFixture
{
protected:
    void SetUp() override
    {
        JobFixture::SetUp();
        model->evtLoop().onReady();
    }

    /// Three uploads in one batch: ids 1, 2, 3.
    void batchOfThree()
    {
        // The fake core hands out these ids in order as jobs are added, so the list must be set
        // first and must match the ids registered as the batch.
        calls->coreJobIds = {1, 2, 3};
        for (int i = 1; i <= 3; ++i)
            jobs().addTransferJob(fileEntry(u"/l/f%1"_s.arg(i)), false);
        jobs().registerTransferConflictBatch({1, 2, 3});
    }

    // Event values are text, including numbers and booleans. The read path differs from the job's
    // own path "/l/f1", so a test can tell which of them the dialog shows.
    void ask(int id, bool identical = false)
    {
        model->postOverrideFileConfirm(
            event({{"id", n(id)}, {"file_num", u"0"_s}, {"read_path", u"/peer/f%1"_s.arg(id)},
                {"is_upload", u"true"_s}, {"is_identical", identical ? u"true"_s : u"false"_s}}));
    }

    void tick() { advance(100ms); }
    // Keeps only the answers to the core, leaving out the sends and cancels recorded in the same
    // list.
    QStringList confirms() const { return calls->jobCalls.filter(u"confirm"_s); }
};

TEST_F(OverwriteQueue, OneDecisionForAllAnswersTheRestOfTheBatchWithoutADialog)
{
    struct Case {
        const char *name;
        // Three answers fit in this type: true overwrites, an empty optional skips, and false
        // cancels, which has its own test below.
        std::optional<bool> decision;
        QStringList confirms;
    };
    const Case cases[] = {
        {"OK for all", true,
            {u"confirm 1 file 0 override remember upload"_s,
                u"confirm 2 file 0 override remember upload"_s,
                u"confirm 3 file 0 override remember upload"_s}},
        {"Skip for all", std::nullopt,
            {u"confirm 1 file 0 skip remember upload"_s, u"confirm 2 file 0 skip remember upload"_s,
                u"confirm 3 file 0 skip remember upload"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one fixture and reuse ids 1 to 3, so what the previous case recorded
        // is cleared here, and its jobs are ended and removed at the bottom of the loop.
        calls->jobCalls.clear();
        dialogs().fileQuestions.clear();
        batchOfThree();
        ask(1);
        ask(2);
        tick();
        ASSERT_EQ(dialogs().fileQuestions.size(), 1) << "one dialog at a time";
        ask(3); // arrives while the dialog is open: joins the drain
        dialogs().answerFileQuestion(c.decision, true);
        tick();
        // The size still being 1 shows that jobs 2 and 3 were answered from the remembered
        // decision, although job 3's question came after the dialog had opened.
        EXPECT_EQ(dialogs().fileQuestions.size(), 1);
        EXPECT_EQ(confirms(), c.confirms);
        for (const int id : {1, 2, 3}) {
            done(event({{"id", n(id)}}));
            jobs().removeJob(id);
        }
        EXPECT_FALSE(jobs().rememberedBatchId()) << "the decision goes with its batch";
    }
}

TEST_F(OverwriteQueue, WithoutTheCheckboxEachQuestionHasItsDialog)
{
    batchOfThree();
    ask(1, true);
    ask(2);
    tick();
    ASSERT_EQ(dialogs().fileQuestions.size(), 1);
    // This reference is used only until the next dialog: a second question is added to the same
    // list, which may move its elements.
    const FileConfirmQuestion &first = dialogs().fileQuestions.first();
    EXPECT_EQ(first.content, u"/peer/f1"_s);
    EXPECT_TRUE(first.isIdentical);
    EXPECT_TRUE(first.showCheckbox);
    dialogs().answerFileQuestion(true);
    tick();
    // Answered questions stay in the list, so 2 means one new dialog, not two open ones.
    ASSERT_EQ(dialogs().fileQuestions.size(), 2);
    EXPECT_FALSE(dialogs().fileQuestions[1].isIdentical);
    dialogs().answerFileQuestion(std::nullopt);
    tick();
    // The word "remember" is missing from both answers, so the first choice did not spread to the
    // second job.
    EXPECT_EQ(confirms(),
        QStringList({u"confirm 1 file 0 override upload"_s, u"confirm 2 file 0 skip upload"_s}));
}

TEST_F(OverwriteQueue, CancelStopsTheWholeBatchAndDropsItsOtherQuestions)
{
    batchOfThree();
    // Job 3 ends before the cancel, to show that cancelling a batch touches only its unfinished
    // jobs.
    done(event({{"id", u"3"_s}}));
    ask(1);
    ask(2);
    tick();
    dialogs().answerFileQuestion(false);
    tick();
    EXPECT_EQ(dialogs().fileQuestions.size(), 1);
    EXPECT_TRUE(confirms().isEmpty()) << "the core gets no answer, only the cancels";
    EXPECT_EQ(calls->jobCalls.filter(u"cancel"_s), QStringList({u"cancel 1"_s, u"cancel 2"_s}));
    EXPECT_TRUE(row(1).isCancelled());
    EXPECT_TRUE(row(2).isCancelled());
    EXPECT_EQ(row(3).state, JobState::done);
    EXPECT_FALSE(row(3).isCancelled()) << "a finished job stays finished";
    // The core may still report an error for a job that the user has cancelled; the row must keep
    // the cancel.
    jobs().jobError(event({{"id", u"1"_s}, {"file_num", u"0"_s}, {"err", u"cancelled"_s}}));
    EXPECT_TRUE(row(1).isCancelled()) << "a late error does not undo the user's cancel";
}

TEST_F(OverwriteQueue, StaleQuestionsAreNeverAnswered)
{
    batchOfThree();
    // Job 9 exists but is never registered in a batch, which is enough for its question to be
    // dropped. The event after it has an id that is not a number and is dropped as well.
    calls->coreJobIds = {9};
    jobs().addTransferJob(fileEntry(u"/l/lone"_s), false); // in no batch
    ask(9);
    model->postOverrideFileConfirm(event({{"id", u"nope"_s}}));
    tick();
    EXPECT_TRUE(dialogs().fileQuestions.isEmpty());

    ask(1);
    tick();
    ASSERT_EQ(dialogs().fileQuestions.size(), 1);
    // The batch is checked again when the answer arrives, not only when the dialog opens, so an
    // answer for an ended job never reaches the core.
    done(event({{"id", u"1"_s}})); // the job ended while the user thought
    dialogs().answerFileQuestion(true);
    tick();
    EXPECT_TRUE(confirms().isEmpty());
}

TEST_F(OverwriteQueue, ARememberedDecisionHoldsInLaterDrainsUntilItsBatchEnds)
{
    batchOfThree();
    ask(1);
    tick();
    dialogs().answerFileQuestion(true, true);
    tick();
    // The queue had run empty before this question, so the decision must outlive a single drain.
    ask(2); // a later drain
    tick();
    EXPECT_EQ(dialogs().fileQuestions.size(), 1);
    EXPECT_EQ(confirms().constLast(), u"confirm 2 file 0 override remember upload"_s);

    calls->coreJobIds = {4};
    jobs().addTransferJob(fileEntry(u"/l/other"_s), false);
    // The first batch is still running here. The decision belongs to that batch alone, so job 4
    // gets a dialog of its own.
    jobs().registerTransferConflictBatch({4});
    ask(4);
    tick();
    EXPECT_EQ(dialogs().fileQuestions.size(), 2) << "another batch is asked again";
}

TEST_F(OverwriteQueue, BatchesCountFromOneAndAnEmptyListMakesNone)
{
    EXPECT_EQ(jobs().nextBatchId(), 1);
    jobs().registerTransferConflictBatch({});
    // Reading the next id does not use it up, and neither does registering an empty list; only the
    // batch with job 5 takes number 1 and moves the counter to 2.
    EXPECT_EQ(jobs().nextBatchId(), 1);
    jobs().registerTransferConflictBatch({5});
    EXPECT_EQ(jobs().transferConflictBatchId(5), 1);
    EXPECT_EQ(jobs().nextBatchId(), 2);
}

TEST_F(OverwriteQueue, AClosedQueueAsksNothingMore)
{
    batchOfThree();
    (void)model->evtLoop().close();
    ask(1);
    tick();
    EXPECT_TRUE(dialogs().fileQuestions.isEmpty());
    // The question is still accepted into the closed queue but stays there, as nothing takes it
    // out.
    EXPECT_EQ(model->evtLoop().queued(), 1);
}
