/*
 * Turns file-log events into rows, one row list per connection. onFileTransferLog picks a handler
 * by the event's key; the handler has the JSON text read into records, fetches the row list of the
 * record's connection, adds or updates rows there and adjusts that client's unread count. A record
 * whose connection has no client is logged and dropped. The shown id only selects among the lists,
 * and one stopwatch, shared by all transfer jobs, decides when speeds are measured.
 */
#include "models/cm/CmFileModel.h"

#include <algorithm>

#include <QJsonValue>

#include "common/Clock.h"
#include "common/Logging.h"
#include "models/cm/CmFileModelRecords.h"
#include "models/cm/CmFileModelRows.h"
#include "models/cm/ServerModel.h"
#include "models/window/DesktopTabController.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// Reports a record that was not read; true when it was.
template <typename Record> const Record *cmRecordOrLog(const CmRecordOr<Record> &read)
{
    // The returned pointer points into `read`, so a caller keeps the variant in a named variable
    // for as long as it uses the record.
    if (const auto *why = std::get_if<QString>(&read)) {
        qCDebug(lcCm).noquote() << u"onFileTransferLog: "_s + *why;
        return nullptr;
    }
    return &std::get<Record>(read);
}

/// The row of a finished removal, created folder or rename.
CmFileLogRow cmFinishedRow(CmFileAction action, int id, const QString &fileName)
{
    CmFileLogRow row;
    row.id = id;
    row.fileName = fileName;
    row.action = action;
    row.state = JobState::done;
    return row;
}

} // namespace

CmFileModel::CmFileModel(ModelContext &context, ServerModel &server, QObject *parent)
    : CmFileLog(parent)
    , m_context(context)
    , m_server(server)
{
}

CmFileModel::~CmFileModel() = default;

CmFileRows *CmFileModel::shownRows() const
{
    return m_shownId ? rowsOf(*m_shownId) : nullptr;
}

CmFileRows *CmFileModel::rowsOf(int connId) const
{
    const auto found = m_rows.find(connId);
    return found == m_rows.end() ? nullptr : found->second;
}

void CmFileModel::onFileTransferLog(const QJsonObject &event)
{
    using Handler = bool (CmFileModel::*)(const QString &);
    static const std::pair<QLatin1StringView, Handler> kinds[] = {
        {"transfer"_L1, &CmFileModel::onFileTransfer},
        {"remove"_L1, &CmFileModel::onFileRemove},
        {"create_dir"_L1, &CmFileModel::onDirCreate},
        {"rename"_L1, &CmFileModel::onRename},
    };
    for (const auto &[key, handler] : kinds) {
        const QJsonValue value = event.value(key);
        // Only an absent key moves on to the next one. A JSON null counts as present: it is logged
        // as not a text and ends the search.
        if (value.isUndefined())
            continue;
        if (!value.isString()) {
            qCDebug(lcCm).noquote() << u"onFileTransferLog: \"%1\" is not a JSON text"_s.arg(key);
        } else if ((this->*handler)(value.toString())) {
            Q_EMIT logged();
        }
        return;
    }
    qCDebug(lcCm) << "onFileTransferLog: no record in the event";
}

void CmFileModel::updateCurrentClientId(int id)
{
    // The list is made at once, so that shownRows() finds one when the queued change sets the id.
    rowsMadeFor(id);
    // Queued changes run in call order: with 3 shown, selecting 5 and then 3 in one turn sends
    // shownRowsChanged twice and ends at 3. With `this` as context, a change still queued is
    // discarded when the model is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // The same client again: its view keeps its place.
            if (m_shownId == id)
                return;
            m_shownId = id;
            Q_EMIT shownRowsChanged();
        },
        Qt::QueuedConnection);
}

bool CmFileModel::onFileTransfer(const QString &text)
{
    QString error;
    const auto jobs = readTransferJobs(text, &error);
    // Set only when the text as a whole could not be read; a single bad job is logged and skipped
    // in the loop below.
    if (!error.isEmpty()) {
        qCDebug(lcCm).noquote() << u"onFileTransferLog: "_s + error;
        return false;
    }
    const std::chrono::milliseconds now = m_context.clock().now();
    if (!m_stopwatchStart)
        m_stopwatchStart = now;
    const std::chrono::milliseconds elapsed = now - *m_stopwatchStart;
    // One decision for the whole event: its records are sampled together or not at all.
    std::optional<qint64> sampleMs;
    // The first event starts the stopwatch at 0 and takes no sample. With events at 0, 600 and
    // 1200 ms only the third samples, over 1200 ms, and the next sample needs an elapsed time
    // above 2199 ms.
    if (elapsed - m_lastSample > kSamplePeriod) {
        sampleMs = (elapsed - m_lastSample).count();
        m_lastSample = elapsed;
    }
    bool changed = false;
    for (const auto &read : jobs) {
        // dealOneJob stands left of `||` so that it runs for every readable job; on the right it
        // would be skipped once one job had changed a row.
        if (const auto *job = cmRecordOrLog(read))
            changed = dealOneJob(*job, sampleMs) || changed;
    }
    return changed;
}

bool CmFileModel::dealOneJob(const TransferJobSerdeData &job, std::optional<qint64> sampleMs)
{
    CmFileRows *rows = rowsForRecord(job.connId);
    if (!rows)
        return false;
    int index = rows->indexOfJob(job.id);
    if (index < 0) {
        index = rows->append(CmFileLogRow());
        addUnread(job.connId);
    }
    // Edits a copy and hands it back through replace(). Fields this record does not set, such as
    // the speed between samples, keep their earlier values.
    CmFileLogRow row = rows->at(index);
    row.id = job.id;
    row.action = job.isRemote ? CmFileAction::remoteToLocal : CmFileAction::localToRemote;
    row.fileName = job.dataSource;
    row.totalSize = job.totalSize;
    row.finishedSize = std::min(job.finishedSize, job.totalSize);
    // With a total of 100, 40 gives inProgress, and 100 or 120 (cut to 100 above) gives done. At 0
    // the state stays as it was, so an empty file is finished only by the flags below.
    if (row.finishedSize > 0)
        row.state = row.finishedSize < row.totalSize ? JobState::inProgress : JobState::done;
    // The flags override the state worked out from the byte counts, and the first match wins: a
    // job with both `done` and an error text ends as done, with `err` untouched.
    if (job.done) {
        row.state = JobState::done;
    } else if (job.cancel || job.error == "skipped"_L1) {
        row.state = JobState::done;
        row.err = u"skipped"_s;
    } else if (!job.error.isEmpty()) {
        row.state = JobState::error;
        row.err = job.error;
    }
    // A sample spans more than 999 ms, so the divisor is never zero. 600000 new bytes over 1200 ms
    // give 500000 bytes per second; a byte count that went back gives 0, not a negative speed.
    if (sampleMs) {
        // Bytes per second over the sample's real interval.
        const qint64 bytes = std::max<qint64>(0, job.transferred - row.lastTransferred);
        row.speed = double(bytes) * 1000.0 / double(*sampleMs);
        row.lastTransferred = job.transferred;
    }
    rows->replace(index, std::move(row));
    return true;
}

bool CmFileModel::onFileRemove(const QString &text)
{
    const auto read = readFileActionLog(text);
    const FileActionLog *removal = cmRecordOrLog(read);
    if (!removal)
        return false;
    if (removal->path.isEmpty()) {
        // An empty path would hold every absolute path below it.
        qCDebug(lcCm) << "onFileTransferLog: a removal without a path";
        return false;
    }
    CmFileRows *rows = rowsForRecord(removal->connId);
    if (!rows)
        return false;
    const int dropped = removal->dir ? rows->foldRemovalsBelow(removal->path) : 0;
    rows->append(cmFinishedRow(CmFileAction::remove, removal->id, removal->path));
    if (const Client *client = m_server.client(removal->connId);
        client && !isLookingAt(removal->connId)) {
        int unread = client->unreadChatMessageCount;
        // Folded rows leave the count and the new row adds one: unread 5 with 3 dropped becomes 3.
        // The count can be below `dropped`, since rows that came while the user was looking were
        // not counted; then nothing is subtracted, and 1 becomes 2.
        if (unread >= dropped)
            unread -= dropped;
        m_server.setUnreadCount(removal->connId, unread + 1);
    }
    return true;
}

bool CmFileModel::onDirCreate(const QString &text)
{
    const auto read = readFileActionLog(text);
    const FileActionLog *created = cmRecordOrLog(read);
    CmFileRows *rows = created ? rowsForRecord(created->connId) : nullptr;
    // Null for an unreadable record as well as for an unknown connection, so `created` is set past
    // this test.
    if (!rows)
        return false;
    rows->append(cmFinishedRow(CmFileAction::createDir, created->id, created->path));
    addUnread(created->connId);
    return true;
}

// The row's file name holds both sides: path "/a/b.txt" and new name "c.txt" give "/a/b.txt ->
// c.txt".
bool CmFileModel::onRename(const QString &text)
{
    const auto read = readFileRenameLog(text);
    const FileRenamenLog *rename = cmRecordOrLog(read);
    CmFileRows *rows = rename ? rowsForRecord(rename->connId) : nullptr;
    if (!rows)
        return false;
    // A rename has no job id.
    rows->append(
        cmFinishedRow(CmFileAction::rename, 0, rename->path + u" -> "_s + rename->newName));
    addUnread(rename->connId);
    return true;
}

CmFileRows *CmFileModel::rowsForRecord(int connId)
{
    // Tested before rowsMadeFor(), which would otherwise add a list for an id that has no client.
    if (!m_server.client(connId)) {
        qCDebug(lcCm) << "jobTable should not be null: no client has the connection id" << connId;
        return nullptr;
    }
    return &rowsMadeFor(connId);
}

CmFileRows &CmFileModel::rowsMadeFor(int connId)
{
    // operator[] adds a null entry for a new id, and the reference lets the assignment below fill
    // it in place. This class takes no entry out again, so a list outlasts its client's
    // connection.
    CmFileRows *&rows = m_rows[connId];
    if (!rows)
        rows = new CmFileRows(this);
    return *rows;
}

bool CmFileModel::isLookingAt(int connId) const
{
    if (!m_sidePageShown || !m_sidePageShown())
        return false;
    const TabInfo *selected = m_server.tabController().selectedTab();
    return selected && selected->key == QString::number(connId);
}

void CmFileModel::addUnread(int connId)
{
    const Client *client = m_server.client(connId);
    if (client && !isLookingAt(connId))
        m_server.setUnreadCount(connId, client->unreadChatMessageCount + 1);
}
