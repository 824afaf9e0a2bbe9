// The list model over the file log's shown rows, under QAbstractItemModelTester: rows arrive,
// change and fold one by one, and switching clients resets the list to the other's rows.

#include "ui/itemmodels/CmFileLogListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "../models/cm/CmFileLogFixture.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/CmFileModelRows.h"

using namespace Qt::StringLiterals;
using namespace cmfilelog;

namespace {

// Fixture that lays the list model over the log of the base fixture and lets Qt's model tester
// watch each change. Entries go into log() as the core would report them, show() picks the client
// whose rows are listed, and at() reads a cell back. No client is shown at first, so a test calls
// show() before it expects rows.
class CmFileLogListModelTest : public CmFileLogFixture
{
protected:
    void SetUp() override
    {
        CmFileLogFixture::SetUp();
        m_list = std::make_unique<CmFileLogListModel>(context(), log());
        // In the fatal mode a broken model rule, such as a row count that does not match the
        // announced inserts, ends the run at once instead of just being logged.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_list.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The tester watches the list and the list reads the log, so they go in that order, before
        // the base class takes the log down.
        m_tester.reset();
        m_list.reset();
        CmFileLogFixture::TearDown();
    }

    void show(int connId)
    {
        QSignalSpy switched(&log(), &CmFileModel::shownRowsChanged);
        log().updateCurrentClientId(connId);
        // wait() counts only signals that arrive after it has begun, so this relies on the switch
        // being announced from the event loop and not from inside the call above.
        ASSERT_TRUE(switched.wait(1000));
    }
    QVariant at(int row, int role) { return m_list->data(m_list->index(row), role); }

    std::unique_ptr<CmFileLogListModel> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(CmFileLogListModelTest, RowsArriveChangeAndFoldOneByOne)
{
    EXPECT_EQ(m_list->rowCount(), 0);
    show(1);
    // The spies start after show(), so the reset that comes with switching clients is not counted
    // below.
    QSignalSpy inserted(m_list.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_list.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(m_list.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(m_list.get(), &QAbstractItemModel::modelReset);

    log().onFileTransferLog(transfer(job(1, 1, {{u"isRemote"_s, true}})));
    // The same client and job number as the line before, so the row is updated in place and no
    // second one is added.
    log().onFileTransferLog(transfer(job(1, 1, {{u"finishedSize"_s, 250}})));
    for (const QString &path : {u"/d/a"_s, u"/d/b"_s})
        log().onFileTransferLog(removal(1, 2, path, false));
    // Removing the folder itself adds its own row and folds the rows of the two files under it.
    log().onFileTransferLog(removal(1, 3, u"/d"_s, true));
    log().onFileTransferLog(transfer(job(2, 1))); // another client's: not shown

    // The transfer, "/d/a", "/d/b" and "/d" each insert a row, which makes four. The folder then
    // takes the two file rows away, so two remain: the transfer and "/d".
    EXPECT_EQ(inserted.count(), 4);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(m_list->rowCount(), 2);
    using R = CmFileLogListModel;
    EXPECT_EQ(at(0, Qt::DisplayRole).toString(), u"/data/file1"_s);
    EXPECT_EQ(at(0, R::ActionRole).toInt(), int(CmFileAction::localToRemote));
    EXPECT_EQ(at(0, R::StateRole).toInt(), int(JobState::inProgress));
    EXPECT_TRUE(at(0, R::InProgressRole).toBool());
    // 250 of 1000 bytes finished.
    EXPECT_DOUBLE_EQ(at(0, R::ProgressRole).toDouble(), 0.25);
    EXPECT_EQ(at(0, R::TotalSizeRole).toLongLong(), 1000);
    EXPECT_EQ(at(0, R::FinishedSizeRole).toLongLong(), 250);
    EXPECT_EQ(at(0, R::StatusTextRole).toString(), u"Transfer file"_s);
    EXPECT_EQ(at(1, R::FileNameRole).toString(), u"/d"_s);
    EXPECT_EQ(at(1, R::ActionRole).toInt(), int(CmFileAction::remove));
    EXPECT_EQ(at(1, R::StatusTextRole).toString(), u"Finished"_s);
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.front().at(0).toModelIndex().row(), 0);
    EXPECT_TRUE(m_list->roleNames().contains(R::SpeedRole));
}

TEST_F(CmFileLogListModelTest, SwitchingClientsShowsTheOthersRows)
{
    // Logged while no client is shown: the rows are kept for client 2 and appear once it is
    // chosen.
    log().onFileTransferLog(transfer(QJsonArray {job(2, 1), job(2, 2)}));
    show(1);
    // The log holds two rows by now, but both belong to client 2.
    EXPECT_EQ(m_list->rowCount(), 0);
    QSignalSpy reset(m_list.get(), &QAbstractItemModel::modelReset);
    show(2);
    // The two rows arrive with a single reset and not as separate inserts.
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(m_list->rowCount(), 2);
    EXPECT_EQ(at(1, Qt::DisplayRole).toString(), u"/data/file2"_s);
    // Client 1's rows no longer reach the list.
    log().onFileTransferLog(transfer(job(1, 9)));
    EXPECT_EQ(m_list->rowCount(), 2);
}

} // namespace
