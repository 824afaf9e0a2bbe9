/// The model of a two-pane file-transfer session: the folder reads of both machines, the job
/// table, the queue of overwrite questions and the two panes. It starts both panes when the peer
/// has identified itself, hands the core's file events to them and saves each pane's folder and
/// hidden-entry choice for the peer when the session ends. Made for a session object (whose
/// child it is) and attached to it as its file model; GUI thread.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QPointer>

#include "models/files/SessionFiles.h"

class FFI;
class FileController;
class FileCoreCalls;
class FileDialogEventLoop;
class FileFetcher;
class JobController;

class FileModel : public SessionFiles
{
    Q_OBJECT

public:
    /// Reaches the core through the session's window.
    explicit FileModel(FFI &ffi);
    /// Reaches it through `calls`.
    FileModel(FFI &ffi, std::unique_ptr<FileCoreCalls> calls);
    ~FileModel() override;

    FileFetcher &fileFetcher() { return *m_fileFetcher; }
    JobController &jobController() { return *m_jobController; }
    FileController &localController() { return *m_localController; }
    FileController &remoteController() { return *m_remoteController; }
    FileDialogEventLoop &evtLoop() { return *m_evtLoop; }

    /// A new connection: starts both panes, the remote one once the local one has.
    QFuture<void> ready();
    /// Closes the questions and dialogs, then saves both panes.
    QFuture<void> close();
    /// Reads both panes again, one after the other.
    QFuture<void> refreshBoth();
    /// Listings this model decoded from the peer's events.
    int decodes() const { return m_decodes; }

    /// Answers one overwrite question: with `overrideConfirm` when the batch decided, skipped
    /// when `skip`, else as the user says in the dialog.
    QFuture<void> overrideFileConfirm(
        const QJsonObject &event, std::optional<bool> overrideConfirm, bool skip);
    /// The overwrite dialog; none when the session is gone. Clears, then sets, the
    /// apply-to-all flag.
    QFuture<std::optional<bool>> showFileConfirmDialog(
        const QString &title, const QString &content, bool showCheckbox, bool isIdentical);
    /// Both panes are being read again after finished jobs.
    bool isRefreshing() const { return m_refreshing; }
    /// "Do this for all conflicts" was ticked in the last dialog.
    bool applyToAll() const { return m_applyToAll; }

    // SessionFiles
    void onReady() override;
    void receiveFileDir(const QJsonObject &event) override;
    void receiveEmptyDirs(const QJsonObject &event) override;
    void handleJobError(const QJsonObject &event) override;
    void postOverrideFileConfirm(const QJsonObject &event) override;
    void refreshAll() override;
    void tryUpdateJobProgress(const QJsonObject &event) override;
    void loadLastJob(const QJsonObject &event) override;
    void updateFolderFiles(const QJsonObject &event) override;
    QFuture<std::optional<bool>> jobDone(const QJsonObject &event) override;

private:
    /// The job an event names, when it names one.
    void noteJobActivity(const QJsonObject &event);
    QFuture<void> answerOverride(const QJsonObject &event, int id, std::optional<bool> decision);

    QPointer<FFI> m_ffi;
    std::unique_ptr<FileCoreCalls> m_calls;
    FileFetcher *m_fileFetcher;
    JobController *m_jobController;
    FileController *m_localController;
    FileController *m_remoteController;
    FileDialogEventLoop *m_evtLoop;
    int m_decodes = 0;
    bool m_applyToAll = false;
    /// A refresh of both panes runs; `m_refreshAgain`: another was asked for meanwhile.
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};
