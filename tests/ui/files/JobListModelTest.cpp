// The job list's item model follows the job table row by row: inserts, changes of one row and
// removals, checked by Qt's model tester; rows are found by job id.

#include "ui/itemmodels/JobListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "ModelTest.h"
#include "common/Clock.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FileDirectory.h"
#include "models/files/JobController.h"
#include "models/files/JobID.h"

using namespace Qt::StringLiterals;

// Changes a job table through its controller, with no view attached, and checks that the list
// model passes each change on as a change of the one row concerned.
class JobListModelTest : public ModelTest
{
};

TEST_F(JobListModelTest, RowsFollowTheTableOneByOne)
{
    ModelContext &context = openedContext();
    // The controller receives a reference to these calls and the list one to the controller. The
    // order of declaration makes each outlive its user.
    const std::unique_ptr<FileCoreCalls> calls = FileCoreCalls::overBinding(context.platformFFI());
    JobController jobs({*calls, clock(), JobID::of(context), [] { return QUuid::createUuid(); },
        [] { return nullptr; }});
    JobListModel list(jobs, context);
    // In fatal mode the first inconsistent signal or index stops the program, so every change
    // below is checked without a line of its own.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);

    Entry entry;
    entry.path = u"/home/u/a.bin"_s;
    entry.size = 1000;
    const int first = jobs.addTransferJob(entry, false);
    entry.path = u"/home/u/b.bin"_s;
    const int second = jobs.addTransferJob(entry, true);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.indexOfJob(second).row(), 1);
    EXPECT_EQ(list.data(list.index(1)).toString(), u"/home/u/b.bin"_s);

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // Progress arrives as a map of texts, with the job named by its id. The entry's size is still
    // 1000 for the second job, so 500 finished bytes make 50%.
    jobs.tryUpdateJobProgress({{u"id"_s, QString::number(second)}, {u"file_num"_s, u"0"_s},
        {u"speed"_s, u"10"_s}, {u"finished_size"_s, u"500"_s}});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1) << "one row, not the whole list";
    EXPECT_EQ(list.data(list.indexOfJob(second), JobListModel::PercentRole).toString(), u"50%"_s);

    jobs.removeJob(first);
    EXPECT_EQ(list.rowCount(), 1);
    // Removing row 0 moves the second job up from row 1; its id still finds it, while the removed
    // id gives an invalid index.
    EXPECT_EQ(list.indexOfJob(second).row(), 0);
    EXPECT_FALSE(list.indexOfJob(first).isValid());
}
