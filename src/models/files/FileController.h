/// One pane of a file-transfer session: this machine's (local) or the peer's (remote). It keeps
/// the pane's options, the listing it shows, its back history, its sort and its selection, and
/// it navigates. Opens may overlap: only the newest one applies its listing or reports its
/// failure. Owned by the FileModel; GUI thread; its pauses run on the window's clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "models/files/DirectoryOptions.h"
#include "models/files/FileDirectory.h"

class Clock;
class FileCoreCalls;
class FileFetcher;
class JobController;
class SelectedItems;

/// What both panes of a session share.
struct FilePaneServices {
    FileFetcher &fetcher;
    JobController &jobs;
    FileCoreCalls &calls;
    Clock &clock;
    /// Throws when the session object is gone.
    std::function<QUuid()> sessionId;
    /// Whether the peer recreates empty folders of downloads (version 1.3.3 and later).
    std::function<bool()> peerHasEmptyDirDownloads;
};

class FileController : public QObject
{
    Q_OBJECT

public:
    /// `machineIsWindows` answers whether the pane's machine follows Windows path rules;
    /// `otherSide` gives the opposite pane's options and listing.
    FileController(bool isLocal, FilePaneServices services, std::function<bool()> machineIsWindows,
        std::function<DirectoryData()> otherSide, QObject *parent = nullptr);

    bool isLocal() const { return m_isLocal; }
    const DirectoryOptions &options() const { return m_options; }
    const FileDirectory &directory() const { return m_directory; }
    const QStringList &history() const { return m_history; }
    SortBy sortBy() const { return m_sortBy; }
    bool sortAscending() const { return m_sortAscending; }
    SelectedItems &selectedItems() { return *m_selectedItems; }
    DirectoryData directoryData() const { return {m_options, m_directory}; }
    DirectoryData otherSideDirectoryData() const { return m_otherSide(); }
    const QString &homePath() const { return m_options.home; }
    void setHomePath(const QString &home) { m_options.home = home; }

    /// Starts the pane: home, hidden entries, path style, then the first folder that opens of
    /// the current one, the saved one and home, tried once more a second later when none did.
    QFuture<void> onReady();
    /// "." reads the folder again, ".." opens the parent (unless `isBack`).
    QFuture<bool> openDirectory(const QString &path, bool isBack = false);
    QFuture<bool> refresh();
    void goBack();
    void goToParentDirectory();
    void goToHomeDirectory();
    void toggleShowHidden();
    /// Re-sorts the shown listing; nothing is read again.
    void changeSortStyle(SortBy sortBy, bool ascending);
    /// A listing of the peer's that arrived as an event (remote pane only): a job's source
    /// folder, or the peer's home when it answers the read of "".
    void initDirAndHome(const FileDirectory &listing, bool isHomeAnswer);
    /// Sends the selected entries of this pane into the other pane's folder `to`: one transfer
    /// job each, in one conflict batch, then the empty folders below the sent folders. Nothing
    /// for another pane's selection or a target that is no real folder.
    QFuture<void> sendFiles(const QList<Entry> &items, bool itemsAreLocal, const DirectoryData &to);
    QFuture<void> sendFiles(const SelectedItems &items, const DirectoryData &to);
    /// Creates one folder through the core (on the peer when `isRemote`); no job row.
    QFuture<void> createDirWithRemote(const QString &path, bool isRemote);
    /// Saves the folder and the hidden-entry choice for the peer, then forgets both.
    QFuture<void> close();

Q_SIGNALS:
    void directoryChanged();
    void historyChanged();
    void sortByChanged(SortBy sortBy);

private:
    QFuture<bool> openDirectoryPath(const QString &path, bool isBack);
    bool applyListing(
        const QFuture<FileDirectory> &read, int generation, const QString &path, bool isWindows);
    QFuture<bool> goToParent();
    void pushHistory();
    QFuture<bool> tryOpenReadyDirs(const QString &saved);
    void setDirectory(FileDirectory directory);
    /// "local_" or "remote_" and the name.
    QString sideOption(const char *name) const;
    QFuture<QString> peerOption(const QString &name);
    QFuture<void> setPeerOption(const QString &name, const QString &value);
    struct SendTarget;
    QFuture<void> sendEmptyDirs(const QList<Entry> &items, const QList<int> &jobIds,
        std::shared_ptr<const SendTarget> target);
    QFuture<void> uploadEmptyDirectories(const Entry &entry, std::shared_ptr<const SendTarget> to);
    QFuture<void> downloadEmptyDirectories(
        const Entry &entry, int jobId, std::shared_ptr<const SendTarget> to);

    const bool m_isLocal;
    FilePaneServices m_services;
    std::function<bool()> m_machineIsWindows;
    std::function<DirectoryData()> m_otherSide;
    DirectoryOptions m_options;
    FileDirectory m_directory;
    QStringList m_history;
    SortBy m_sortBy = SortBy::name;
    bool m_sortAscending = true;
    int m_openGeneration = 0;
    /// The folder the newest open asked for, until it applied.
    std::optional<QString> m_openingPath;
    /// Set once the pane read its saved choices: a reconnection keeps what the user chose.
    bool m_started = false;
    SelectedItems *m_selectedItems;
};
