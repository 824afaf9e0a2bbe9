/// The incoming-side file log of the connection-manager window: for each connected client, what
/// it did to this machine's files (transfers with their progress and speed, removals, created
/// folders, renames), from the core's "cm_file_transfer_log" events. One row list per
/// connection, made at the client's first record; the window shows the list of the client whose
/// tab is selected. New rows count as unread items of their client unless the user is looking
/// at that client's side page. Held by the window's global session object. GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "models/cm/CmFileLog.h"

class CmFileRows;
class ModelContext;
class ServerModel;
struct TransferJobSerdeData;

class CmFileModel : public CmFileLog
{
    Q_OBJECT

public:
    /// A record more than this long after the last speed sample is the next sample.
    static constexpr std::chrono::milliseconds kSamplePeriod {999};

    CmFileModel(ModelContext &context, ServerModel &server, QObject *parent);
    ~CmFileModel() override;

    /// The event carries one of "transfer" (a job or a list of jobs), "remove", "create_dir" or
    /// "rename", each a JSON text; the first of them present is handled.
    void onFileTransferLog(const QJsonObject &event) override;
    /// The client with that connection id was selected: its rows become the shown rows on the
    /// next turn of the event loop (an empty list when it has none yet).
    void updateCurrentClientId(int id);
    /// Whether the window shows its side page (chat or file log). The user is looking at a
    /// client when it does and that client's tab is selected. Unset: never shown.
    void setSidePageShown(std::function<bool()> shown) { m_sidePageShown = std::move(shown); }

    /// The rows shown: the chosen client's; null until a client was chosen.
    CmFileRows *shownRows() const;
    /// The connection id of the shown rows, or none.
    std::optional<int> shownClientId() const { return m_shownId; }
    /// The rows of a connection; null when it has none.
    CmFileRows *rowsOf(int connId) const;

Q_SIGNALS:
    /// The shown rows are another connection's now.
    void shownRowsChanged();
    /// An event changed rows (sent once per event, after its rows' own signals).
    void logged();

private:
    bool onFileTransfer(const QString &text);
    bool dealOneJob(const TransferJobSerdeData &job, std::optional<qint64> sampleMs);
    bool onFileRemove(const QString &text);
    bool onDirCreate(const QString &text);
    bool onRename(const QString &text);
    /// The rows of a connected client, made at its first record; null (logged) for a
    /// connection that has no client.
    CmFileRows *rowsForRecord(int connId);
    CmFileRows &rowsMadeFor(int connId);
    bool isLookingAt(int connId) const;
    void addUnread(int connId);

    ModelContext &m_context;
    ServerModel &m_server;
    std::function<bool()> m_sidePageShown;
    std::map<int, CmFileRows *> m_rows; // children
    std::optional<int> m_shownId;
    /// The stopwatch's start, set at the first transfer record.
    std::optional<std::chrono::milliseconds> m_stopwatchStart;
    /// The stopwatch's time at the last speed sample.
    std::chrono::milliseconds m_lastSample {0};
};
