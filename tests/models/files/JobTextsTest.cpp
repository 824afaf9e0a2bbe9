// What the job list shows of a job: its state's name, the status line (files, sizes, the error
// after "Error") and the per cent done.

#include <gtest/gtest.h>

#include "JobFixture.h"
#include "common/Formatting.h"

using namespace Qt::StringLiterals;

namespace {

// The parameters follow the order in which the table below reads: files, sizes, error. The file
// number counts from zero, so 0 of 3 is shown as "1/3". Passing false for hasProgress gives a row
// that has not reported yet; its file number is then shown as it stands, as in "0/2" and "2/5".
JobProgress jobOf(JobType type, JobState state, int fileNum, int numEntries, qint64 finished,
    qint64 total, const QString &err = {}, bool hasProgress = true)
{
    JobProgress job;
    job.type = type;
    job.state = state;
    job.fileNum = fileNum;
    job.numEntries = numEntries;
    job.finishedSize = finished;
    job.totalSize = total;
    job.err = err;
    job.hasProgress = hasProgress;
    return job;
}

} // namespace

class JobTexts : public JobFixture
{
};

TEST_F(JobTexts, StatusLinesNameTheStateTheFilesAndTheSizes)
{
    // The expected sizes come from the application's own formatter, so a change in how sizes are
    // written does not break this test; only their place in the line is checked.
    const QString kb2 = readableFileSize(2048);
    const QString kb1 = readableFileSize(1024);
    struct Case {
        const char *name;
        JobProgress job;
        QString status;
        QString percent;
    };
    // The per cent is finished over total: 1024 of 2048 gives 50%, 512 of 2048 gives 25%, and a
    // total of 0 gives 0% instead of a division. A done transfer ignores both counters: file
    // number 1 and 10 of 2048 bytes still read "3/3 files" and 100%. The errors "cancel" and
    // "skipped" are status words and appear without the "Error:" prefix, even when the state is
    // error. A failed folder deletion has a space, not a comma, after its error.
    const Case cases[] = {
        {"running transfer", jobOf(JobType::transfer, JobState::inProgress, 0, 3, 1024, 2048),
            u"1/3 files, "_s + kb1 + u" / "_s + kb2, u"50%"_s},
        {"running, nothing done yet", jobOf(JobType::transfer, JobState::inProgress, 1, 3, 0, 2048),
            u"2/3 files"_s, u"0%"_s},
        {"waiting, before any progress",
            jobOf(JobType::transfer, JobState::none, 0, 2, 0, 2048, {}, false),
            u"0/2 files, "_s + kb2, u"0%"_s},
        {"finished: all files and all bytes",
            jobOf(JobType::transfer, JobState::done, 1, 3, 10, 2048),
            u"Finished, 3/3 files, "_s + kb2, u"100%"_s},
        {"finished with no size: no dangling separator",
            jobOf(JobType::transfer, JobState::done, 0, 1, 0, 0), u"Finished, 1/1 files"_s,
            u"0%"_s},
        {"cancelled by the user",
            jobOf(JobType::transfer, JobState::done, 0, 2, 0, 2048, u"cancel"_s),
            u"Cancel, 2/2 files, "_s + kb2, u"100%"_s},
        {"skipped", jobOf(JobType::transfer, JobState::done, 0, 1, 2048, 2048, u"skipped"_s),
            u"Skipped, 1/1 files, "_s + kb2, u"100%"_s},
        {"an error names itself",
            jobOf(
                JobType::transfer, JobState::error, 1, 4, 512, 2048, u"No space left on device"_s),
            u"Error: No space left on device, 2/4 files, "_s + kb2, u"25%"_s},
        {"paused, total unknown", jobOf(JobType::transfer, JobState::paused, 2, 5, 0, 0, {}, false),
            u"2/5 files"_s, u"0%"_s},
        {"file deletion", jobOf(JobType::deleteFile, JobState::done, 0, 0, 0, 10), u"Finished"_s,
            u"100%"_s},
        {"file deletion cancelled",
            jobOf(JobType::deleteFile, JobState::error, 0, 0, 0, 10, u"cancel"_s), u"Cancel"_s,
            u"0%"_s},
        {"folder deletion under way", jobOf(JobType::deleteDir, JobState::none, 1, 4, 0, 2048),
            u"2/4 files, "_s + kb2, u"0%"_s},
        {"folder deletion failed",
            jobOf(JobType::deleteDir, JobState::error, 1, 4, 0, 0, u"busy"_s),
            u"Error: busy 2/4 files"_s, u"0%"_s},
    };
    ModelContext &context = ffi->context();
    for (const Case &c : cases) {
        // The case's name goes into the failure message, since the two checks below are shared by
        // the whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.job.getStatus(context), c.status);
        EXPECT_EQ(c.job.percentText(), c.percent);
    }
}

TEST_F(JobTexts, EachStateHasItsName)
{
    ModelContext &context = ffi->context();
    // A paused job has an empty name, so a caller that joins the name with other text must cope
    // with nothing there.
    const std::pair<JobState, QString> cases[] = {
        {JobState::none, u"Waiting"_s},
        {JobState::inProgress, u"Transfer file"_s},
        {JobState::done, u"Finished"_s},
        {JobState::error, u"Error"_s},
        {JobState::paused, QString()},
    };
    for (const auto &[state, text] : cases) {
        // A fresh row per state leaves the other fields at their defaults, so the name may depend
        // on the state alone.
        JobProgress job;
        job.state = state;
        EXPECT_EQ(job.display(context), text);
    }
}
