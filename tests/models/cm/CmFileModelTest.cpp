// The connection manager's incoming-side file log over the stand-in's window: records of every
// kind turned into rows, folder removals folding the rows below them, the speed over the fake
// clock, the shown client, the unread counts, and bad records that change nothing.

#include "models/cm/CmFileModel.h"

#include <random>

#include <QCoreApplication>
#include <QSignalSpy>

#include "CmFileLogFixture.h"
#include "LogCapture.h"
#include "models/cm/CmFileModelRows.h"
#include "models/window/DesktopTabController.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace cmfilelog;

namespace {

class CmFileModelTest : public CmFileLogFixture
{
protected:
    // Returns a copy, so a list taken before an event can be compared with one taken after it. A
    // connection without a row list reads as empty here; tests that care about the difference ask
    // rowsOf() for null.
    QList<CmFileLogRow> rows(int connId)
    {
        const CmFileRows *list = log().rowsOf(connId);
        return list ? list->rows() : QList<CmFileLogRow>();
    }
    // The client pointer is used without a null test, so connId must be one of the fixture's
    // clients, 1 or 2.
    int unread(int connId) { return server().client(connId)->unreadChatMessageCount; }
    QStringList fileNames(int connId)
    {
        QStringList names;
        for (const CmFileLogRow &row : rows(connId))
            names.append(row.fileName);
        return names;
    }
};

// The events are played in order into one new model, and the remaining fields describe the single
// row that must be there afterwards.
struct RowCase {
    const char *name;
    QList<QJsonObject> events;
    JobState state;
    QString err;
    qint64 finished;
    qint64 total;
    CmFileAction action;
    QString fileName;
    QString display;
    int id;
};

// Some outcomes share a state and differ elsewhere. A cancelled job and a finished one are both
// JobState::done, and what separates them is err "skipped" and the displayed text, so the table
// gives all three.
TEST_F(CmFileModelTest, EachRecordKindMakesItsRow)
{
    // Job 5 of connection 1 starts with 0 of 1000 bytes and no flags set, so what a case changes
    // is exactly what `fields` names.
    const auto with = [](const QJsonObject &fields) { return transfer(job(1, 5, fields)); };
    const QString source = u"/data/file5"_s;
    const QList<RowCase> cases = {
        {"a new job waits", {with({})}, JobState::none, {}, 0, 1000, CmFileAction::localToRemote,
            source, u"Waiting"_s, 5},
        {"a job from the peer's side", {with({{u"isRemote"_s, true}, {u"finishedSize"_s, 10}})},
            JobState::inProgress, {}, 10, 1000, CmFileAction::remoteToLocal, source,
            u"Transfer file"_s, 5},
        {"all bytes done", {with({{u"finishedSize"_s, 1000}})}, JobState::done, {}, 1000, 1000,
            CmFileAction::localToRemote, source, u"Finished"_s, 5},
        {"finished above the total is clamped", {with({{u"finishedSize"_s, 4000}})}, JobState::done,
            {}, 1000, 1000, CmFileAction::localToRemote, source, u"Finished"_s, 5},
        {"done", {with({{u"finishedSize"_s, 10}, {u"done"_s, true}})}, JobState::done, {}, 10, 1000,
            CmFileAction::localToRemote, source, u"Finished"_s, 5},
        {"cancelled shows skipped", {with({{u"cancel"_s, true}})}, JobState::done, u"skipped"_s, 0,
            1000, CmFileAction::localToRemote, source, u"Skipped"_s, 5},
        {"the error skipped", {with({{u"error"_s, u"skipped"_s}})}, JobState::done, u"skipped"_s, 0,
            1000, CmFileAction::localToRemote, source, u"Skipped"_s, 5},
        {"an error", {with({{u"finishedSize"_s, 10}, {u"error"_s, u"disk full"_s}})},
            JobState::error, u"disk full"_s, 10, 1000, CmFileAction::localToRemote, source,
            u"Error"_s, 5},
        {"updates go to the same row",
            {with({{u"finishedSize"_s, 10}}), with({{u"finishedSize"_s, 1000}})}, JobState::done,
            {}, 1000, 1000, CmFileAction::localToRemote, source, u"Finished"_s, 5},
        {"an id given as text", {transfer(job(1, 0, {{u"id"_s, u"77"_s}}))}, JobState::none, {}, 0,
            1000, CmFileAction::localToRemote, u"/data/file0"_s, u"Waiting"_s, 77},
        {"an id that is no integer counts as 0", {transfer(job(1, 0, {{u"id"_s, u"x7"_s}}))},
            JobState::none, {}, 0, 1000, CmFileAction::localToRemote, u"/data/file0"_s,
            u"Waiting"_s, 0},
        {"a removed file", {removal(1, 3, u"/tmp/a"_s, false)}, JobState::done, {}, 0, 0,
            CmFileAction::remove, u"/tmp/a"_s, u"Finished"_s, 3},
        {"a created folder", {createDir(1, 4, u"/tmp/new"_s)}, JobState::done, {}, 0, 0,
            CmFileAction::createDir, u"/tmp/new"_s, u"Finished"_s, 4},
        {"a rename", {rename(1, u"/tmp/a.txt"_s, u"b.txt"_s)}, JobState::done, {}, 0, 0,
            CmFileAction::rename, u"/tmp/a.txt -> b.txt"_s, u"Finished"_s, 0},
        {"the first kind present wins", {[] {
             // The event holds both a removal with id 9 and a transfer with id 5. QJsonObject
             // keeps its keys sorted, which puts "remove" before "transfer", yet the transfer's
             // row is expected: the model's own order of kinds decides, not the order of the keys.
             QJsonObject both = removal(1, 9, u"/tmp/gone"_s, false);
             both.insert(u"transfer"_s, jsonText(job(1, 5)));
             return both;
         }()},
            JobState::none, {}, 0, 1000, CmFileAction::localToRemote, source, u"Waiting"_s, 5},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Most cases use job 5 of connection 1. In a shared model they would update one another's
        // row, so every case gets its own.
        CmFileModel fresh(context(), server(), nullptr);
        for (const QJsonObject &e : c.events)
            fresh.onFileTransferLog(e);
        ASSERT_NE(fresh.rowsOf(1), nullptr);
        const QList<CmFileLogRow> made = fresh.rowsOf(1)->rows();
        // Two events for the same job still leave one row; a second row would mean the update was
        // not matched by its id.
        ASSERT_EQ(made.size(), 1);
        const CmFileLogRow &row = made.front();
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.err, c.err);
        EXPECT_EQ(row.finishedSize, c.finished);
        EXPECT_EQ(row.totalSize, c.total);
        EXPECT_EQ(row.action, c.action);
        EXPECT_EQ(row.fileName, c.fileName);
        EXPECT_EQ(row.display(context()), c.display);
        EXPECT_EQ(row.id, c.id);
    }
}

// The signal belongs to the event and not to the job: two events carrying four job records in
// total give two signals.
TEST_F(CmFileModelTest, AListOfJobsUpdatesEachRowAndNotifiesOnce)
{
    QSignalSpy logged(&log(), &CmFileModel::logged);
    log().onFileTransferLog(transfer(QJsonArray {job(1, 1), job(1, 2)}));
    log().onFileTransferLog(transfer(QJsonArray {
        job(1, 1, {{u"finishedSize"_s, 500}}), job(1, 2, {{u"finishedSize"_s, 1000}})}));
    ASSERT_EQ(rows(1).size(), 2);
    // 500 of 1000 bytes leaves the first job running, while 1000 of 1000 finishes the second
    // without a "done" flag.
    EXPECT_EQ(rows(1)[0].state, JobState::inProgress);
    EXPECT_EQ(rows(1)[1].state, JobState::done);
    EXPECT_EQ(logged.count(), 2);
    // Two new rows: two unread items; updates of known rows add none.
    EXPECT_EQ(unread(1), 2);
}

// Folding takes rows that are removals and lie below the folder, and the unread count follows the
// rows that go and the one that comes.
TEST_F(CmFileModelTest, AFolderRemovalFoldsTheRemovalsBelowIt)
{
    // This path lies below /d too, but the row is a transfer, so it tests that folding looks at
    // the action and not just at the path.
    log().onFileTransferLog(transfer(job(1, 1, {{u"dataSource"_s, u"/d/sent"_s}})));
    // The five removals share id 2 and still make five rows, so removals are not merged by id as
    // transfers are. With the transfer that makes the 6 unread items checked next.
    for (const QString &path : {u"/d/a"_s, u"/d/sub/b"_s, u"/d\\c"_s, u"/dx/e"_s, u"/d"_s})
        log().onFileTransferLog(removal(1, 2, path, false));
    EXPECT_EQ(unread(1), 6);
    log().onFileTransferLog(removal(1, 3, u"/d"_s, true));
    // The three removals below /d become the folder's row; the transfer, the neighbour /dx and
    // the earlier removal of /d itself stay.
    EXPECT_EQ(fileNames(1), (QStringList {u"/d/sent"_s, u"/dx/e"_s, u"/d"_s, u"/d"_s}));
    EXPECT_EQ(rows(1).back().action, CmFileAction::remove);
    EXPECT_EQ(rows(1).back().state, JobState::done);
    // Six items, less the folded /d/a, /d/sub/b and /d\c, plus the folder's own row, give 4.
    EXPECT_EQ(unread(1), 6 - 3 + 1);

    // A count below the number folded is not lowered, only raised.
    log().onFileTransferLog(removal(1, 4, u"/e/a"_s, false));
    log().onFileTransferLog(removal(1, 4, u"/e/b"_s, false));
    // Two rows are about to be folded while the count is 1. Subtracting them would give -1, so the
    // count stays at 1 and the folder's row raises it to 2.
    server().setUnreadCount(1, 1);
    log().onFileTransferLog(removal(1, 5, u"/e"_s, true));
    EXPECT_EQ(unread(1), 2);
    EXPECT_EQ(fileNames(1).last(), u"/e"_s);
    // Four rows were left by the first fold. The two below /e came and went, and the row for /e is
    // the fifth.
    EXPECT_EQ(fileNames(1).size(), 5);
}

TEST_F(CmFileModelTest, SpeedIsBytesPerSecondOverTheSamplesInterval)
{
    // `transferred` is a running total, so a speed is the difference between two totals over the
    // time between their samples. The lambda sends one total and returns the speed the row then
    // shows.
    const auto at = [this](int transferred) {
        log().onFileTransferLog(transfer(job(1, 1, {{u"transferred"_s, transferred}})));
        return rows(1).front().speed;
    };
    EXPECT_EQ(at(1000), 0.0); // the stopwatch starts: no sample yet
    clock().advance(999ms);
    // This reading is not taken as a sample and does not restart the stopwatch either: the next
    // one is measured over the full 2000 ms from the first event.
    EXPECT_EQ(at(3000), 0.0); // not more than 999 ms
    clock().advance(1001ms);
    EXPECT_DOUBLE_EQ(at(5000), 2500.0); // the first sample: all 5000 bytes over 2000 ms
    clock().advance(500ms);
    EXPECT_DOUBLE_EQ(at(6000), 2500.0); // between samples the speed stays
    clock().advance(1000ms);
    // The 6000 reading came 500 ms after the last sample and was not kept as one. The base is
    // therefore still 5000 bytes, and (8000 - 5000) / 1.5 s gives 2000.
    EXPECT_DOUBLE_EQ(at(8000), 2000.0); // 3000 bytes since the last sample, over 1500 ms
}

// Choosing a client has two steps: its row list exists as soon as updateCurrentClientId() returns,
// but shownRows() moves to it later, from the event loop, together with the signal.
TEST_F(CmFileModelTest, TheShownRowsFollowTheSelectedClientOnTheNextTurn)
{
    log().onFileTransferLog(transfer(job(2, 1)));
    // Never selected, yet its rows are kept.
    EXPECT_EQ(rows(2).size(), 1);
    EXPECT_EQ(log().shownRows(), nullptr);

    QSignalSpy switched(&log(), &CmFileModel::shownRowsChanged);
    log().updateCurrentClientId(1);
    ASSERT_NE(log().rowsOf(1), nullptr); // made at once, empty
    EXPECT_EQ(log().shownRows(), nullptr);
    // The wait runs the event loop, which the postponed switch needs in order to happen.
    ASSERT_TRUE(switched.wait(1000));
    EXPECT_EQ(log().shownRows(), log().rowsOf(1));
    EXPECT_EQ(log().shownClientId(), 1);

    log().updateCurrentClientId(2);
    ASSERT_TRUE(switched.wait(1000));
    // The pointers are compared because the shown rows are the client's own list and not a copy,
    // so later records reach the shown list directly.
    ASSERT_EQ(log().shownRows(), log().rowsOf(2));
    EXPECT_EQ(log().shownRows()->rows().front().id, 1);

    // Choosing the shown client again changes nothing.
    log().updateCurrentClientId(2);
    // Gives a switch that was wrongly queued the chance to arrive before the signals are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(switched.count(), 2);
}

// A new row counts as read when two things hold together: the side page is shown and the selected
// tab belongs to the row's client. The test breaks one condition at a time.
TEST_F(CmFileModelTest, NoUnreadItemWhileTheUserLooksAtThatClient)
{
    bool sidePage = true;
    // The callback holds a reference to the local flag, so changing the flag later changes the
    // model's next answer without setting the callback again.
    log().setSidePageShown([&sidePage] { return sidePage; });
    server().jumpTo(1);
    // Without client 1's tab selected, the zero expected below would not be about the side page at
    // all, so the test stops here if the jump failed.
    ASSERT_EQ(server().tabController().selectedTab()->key, u"1"_s);

    log().onFileTransferLog(transfer(job(1, 1)));
    log().onFileTransferLog(createDir(1, 2, u"/n"_s));
    log().onFileTransferLog(removal(2, 3, u"/x"_s, false));
    EXPECT_EQ(unread(1), 0);
    EXPECT_EQ(unread(2), 1); // another client's tab

    sidePage = false;
    log().onFileTransferLog(rename(1, u"/a"_s, u"b"_s));
    EXPECT_EQ(unread(1), 1);
}

// There is no expected result in the table, as it is the same for each case: a logged line and no
// change.
struct BadCase {
    const char *name;
    QJsonObject event;
};

TEST_F(CmFileModelTest, BadRecordsAreLoggedAndChangeNothing)
{
    log().onFileTransferLog(transfer(job(1, 1, {{u"finishedSize"_s, 10}})));
    log().onFileTransferLog(removal(1, 2, u"/keep/a"_s, false));
    const QStringList before = fileNames(1);
    const int unreadBefore = unread(1);
    // The record is aimed at job 1, whose row stands at 10 finished bytes, while job() fills in 0
    // unless told otherwise. A bad totalSize or done flag that got through would therefore also
    // pull finishedSize from 10 to 0 and be noticed.
    const auto withJob = [](const QJsonObject &fields) { return transfer(job(1, 1, fields)); };
    const QList<BadCase> cases = {
        {"malformed JSON text", event("transfer", u"{\"connId\": 1,"_s)},
        {"a JSON text of no record", event("remove", u"[1, 2]"_s)},
        {"a scalar for the transfer", event("transfer", u"7"_s)},
        {"the value is no text", {{u"transfer"_s, QJsonObject {{u"connId"_s, 1}}}}},
        {"no record at all", {{u"name"_s, u"cm_file_transfer_log"_s}}},
        {"a size as text", withJob({{u"totalSize"_s, u"5"_s}})},
        {"a negative size", withJob({{u"finishedSize"_s, -1}})},
        {"a huge size", withJob({{u"totalSize"_s, 1e300}})},
        {"a fractional size", withJob({{u"transferred"_s, 1.5}})},
        {"a connection id as text", transfer(job(1, 1, {{u"connId"_s, u"1"_s}}))},
        {"a huge connection id", transfer(job(1, 1, {{u"connId"_s, 1e12}}))},
        {"a boolean as number", withJob({{u"done"_s, 1}})},
        {"an unknown connection", transfer(job(42, 1))},
        {"a removal of an empty path", removal(1, 3, QString(), true)},
        {"a removal for an unknown connection", removal(42, 3, u"/keep"_s, true)},
        {"a rename with a number", event("rename", u"{\"connId\":1,\"path\":2}"_s)},
        {"a folder for an unknown connection", createDir(-1, 3, u"/n"_s)},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case and before the event, so the lines it holds belong to this
        // record and each bad record has to log something of its own.
        LogCapture captured;
        QSignalSpy logged(&log(), &CmFileModel::logged);
        log().onFileTransferLog(c.event);
        EXPECT_EQ(logged.count(), 0);
        EXPECT_FALSE(captured.lines().isEmpty());
        EXPECT_EQ(fileNames(1), before);
        EXPECT_EQ(rows(1).front().finishedSize, 10);
        EXPECT_EQ(unread(1), unreadBefore);
        // An unknown connection must not leave even an empty row list behind.
        EXPECT_EQ(log().rowsOf(42), nullptr);
    }

    // A bad job in a list does not stop the good ones.
    log().onFileTransferLog(transfer(
        QJsonArray {job(1, 1, {{u"totalSize"_s, -5}}), job(1, 1, {{u"finishedSize"_s, 20}})}));
    // The first job in the list has a total of -5 and is refused; the second still brings the same
    // row from 10 to 20.
    EXPECT_EQ(rows(1).front().finishedSize, 20);

    // "/" as a removed folder holds none of the rows: only its own row is added.
    log().onFileTransferLog(removal(1, 4, u"/"_s, true));
    // /keep/a is a removal and stays, because a path is below a folder only when a separator
    // follows the folder's whole text, and after "/" comes "k".
    EXPECT_EQ(fileNames(1), before + QStringList {u"/"_s});
}

} // namespace

// The rows' indexes (job ids, removal paths, the tree that maps rows to their places) against a
// plain list doing the same by passes over it, over a long random run of appends, updates and
// folds; the signals describe every change at the index it happened.
TEST(CmFileRows, IndexesAgreeWithAPlainList)
{
    // A fixed seed makes a failing run repeat with the same standard library, so a failure can be
    // traced to its step.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be at least 1. With pick(10), five values append, three update
    // and two fold.
    const auto pick
        = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // The names are near misses of one another: /a is a text prefix of /a/b, /a\c and /ab, but
    // /ab/f1 must survive when /a is folded, while /a/b/f1 and /a\c/f1 must not.
    const QStringList folders = {u"/a"_s, u"/a/b"_s, u"/a\\c"_s, u"/ab"_s, u"/"_s};
    CmFileRows rows;
    QList<CmFileLogRow> plain;
    QList<CmFileLogRow> mirrored; // rebuilt from the signals alone
    // The handlers for insertion and change read rows.at(at), so those signals have to come after
    // the new row is in place. The removal signal comes before the row goes, and its handler needs
    // the index alone. When one fold removes several rows, each index has to count the removals
    // already made.
    QObject::connect(
        &rows, &CmFileRows::rowInserted, [&](int at) { mirrored.insert(at, rows.at(at)); });
    QObject::connect(&rows, &CmFileRows::rowChanged, [&](int at) { mirrored[at] = rows.at(at); });
    QObject::connect(
        &rows, &CmFileRows::rowAboutToBeRemoved, [&](int at) { mirrored.removeAt(at); });
    for (int step = 0; step < 4000; ++step) {
        const int what = pick(10);
        if (what < 5) {
            CmFileLogRow row;
            // 50 ids over thousands of steps produce many duplicates, which makes the lookup by id
            // decide between several rows.
            row.id = pick(50);
            row.action = pick(2) ? CmFileAction::remove : CmFileAction::localToRemote;
            row.fileName = folders[pick(folders.size())] + u"/f"_s + QString::number(pick(5));
            rows.append(row);
            plain.append(row);
        } else if (what < 8 && !plain.isEmpty()) {
            // An update drawn while the list is empty falls through to the fold branch instead,
            // which then has to report 0 rows.
            const int id = pick(50);
            const auto found = std::find_if(
                plain.begin(), plain.end(), [id](const CmFileLogRow &r) { return r.id == id; });
            // With duplicate ids the first row in list order is the right answer, and -1 stands
            // for no such row. An index that remembered the latest row for an id would fail here.
            ASSERT_EQ(rows.indexOfJob(id), found == plain.end() ? -1 : int(found - plain.begin()));
            if (found != plain.end()) {
                // Action, path and id can all change in one replacement, so the row may have to
                // leave its old place in the id index and the removal index and enter new ones.
                CmFileLogRow row = *found;
                row.action = pick(2) ? CmFileAction::remove : CmFileAction::remoteToLocal;
                row.fileName = folders[pick(folders.size())] + u"/g"_s;
                row.id = pick(50);
                *found = row;
                // The lookup uses the old id, because `rows` still holds the old row until
                // replace() runs.
                rows.replace(rows.indexOfJob(id), row);
            }
        } else {
            const QString folder = folders[pick(folders.size())];
            const qsizetype before = plain.size();
            // This states the rule for folding in its plain form: removals below the folder go,
            // transfers with the same path stay, and the order of the rest is kept.
            plain.removeIf([&](const CmFileLogRow &r) {
                return r.action == CmFileAction::remove && cmPathIsBelow(r.fileName, folder);
            });
            ASSERT_EQ(rows.foldRemovalsBelow(folder), int(before - plain.size()));
        }
        // Sizes are compared at each step, so a lost or doubled row stops the run close to its
        // cause. The contents are compared once, after the last step.
        ASSERT_EQ(rows.size(), plain.size());
    }
    // Rows are compared by id and file name; an action that differs would not show in these
    // strings.
    const auto names = [](const QList<CmFileLogRow> &list) {
        QStringList out;
        for (const CmFileLogRow &r : list)
            out.append(QString::number(r.id) + u':' + r.fileName);
        return out;
    };
    EXPECT_EQ(names(rows.rows()), names(plain));
    EXPECT_EQ(names(mirrored), names(plain));
}

// The rule is one separator, either slash or backslash, directly after the folder's full text. A
// folder that itself ends in a slash needs one more: /d//a is below "/d/", but "/d/" is not below
// itself. By the same rule "/" does not hold /a, while the empty folder does.
TEST(CmFileRows, APathIsBelowAFolderOnlyPastASeparator)
{
    const struct {
        const char16_t *path;
        const char16_t *folder;
        bool below;
    } cases[] = {
        {u"/d/a", u"/d", true},
        {u"C:\\d\\a", u"C:\\d", true},
        {u"/d\\a", u"/d", true},
        {u"/dx/a", u"/d", false},
        {u"/d", u"/d", false},
        {u"/d/", u"/d/", false},
        {u"/d//a", u"/d/", true},
        {u"/a", u"/", false},
        {u"/a", u"", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString() + " in "
            + QString::fromUtf16(c.folder).toStdString());
        EXPECT_EQ(cmPathIsBelow(QString::fromUtf16(c.path), QString::fromUtf16(c.folder)), c.below);
    }
}
