/// The address books of the logged-in account: which books the account server offers, which one
/// is current, their pulls, the copy the core keeps of them (read at start-up), the import of
/// recent sessions into the current book every 3 s (main window only) and the storing of a
/// peer's password hash into the personal book. One per window, among the window's models;
/// its books are its children. GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include "models/accounts/Peer.h"

class BaseAb;
class ModelContext;
class Peers;
class Timer;
class UserModel;
struct AbProfile;
struct HttpResponse;

/// What a forced pull renews: the list of books and the current one, or the current one only.
enum class ForcePullAb { listAndCurrent, current };

class AbModel : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSyncTick {500};
    /// Every this many ticks (3 s) recent sessions are imported.
    static constexpr int kTicksPerSync = 6;

    AbModel(ModelContext &context, QObject *parent);
    ~AbModel() override;

    /// The books in their order: the personal (or legacy) one first, then the shared ones.
    const QList<BaseAb *> &books() const { return m_books; }
    BaseAb *book(const QString &name) const;
    const QString &currentName() const { return m_currentName; }
    /// The book named currentName, else the fallback.
    BaseAb &current() const;
    bool isFallback(const BaseAb &book) const;
    bool currentAbLoading() const;
    QList<Peer> &currentAbPeers();
    const QString &listPullError() const { return m_listPullError; }
    bool legacyMode() const { return m_legacyMode; }
    const std::optional<QString> &personalGuid() const { return m_personalGuid; }
    qint64 maxPeerOneAb() const { return m_maxPeerOneAb; }
    bool listInitialized() const { return m_listInitialized; }
    bool sortTags() const { return m_sortTags; }
    bool filterByIntersection() const { return m_filterByIntersection; }
    /// The current book's peers, reloaded by "load_address_book_peers".
    Peers &peersModel() { return *m_peersModel; }
    /// Runs `callback` after every pull of the books and every cache load.
    void addPeerUpdateListener(const QString &key, std::function<void()> callback);

    /// Pulls the books; without `force` only what has not been pulled since the last reset.
    QFuture<void> pullAb(std::optional<ForcePullAb> force = std::nullopt);
    /// Fills the books from the core's copy, once per model, while the token is the one the
    /// copy was pulled with.
    QFuture<void> loadCache();
    /// Forgets the books (logout), also the copy the core keeps.
    QFuture<void> reset();
    /// Makes `name` current, else the personal book, else the legacy one; pulls it when it
    /// was not pulled yet.
    QFuture<void> setCurrentName(const QString &name);
    /// Makes the book the local UI option "current-ab-name" names current when it exists.
    void trySetCurrentToLast();
    /// Stores a peer's password hash into the personal (or legacy) book.
    QFuture<bool> changePersonalHashPassword(const QString &id, const QString &hash);

    // For its books.
    ModelContext &context() { return m_context; }
    bool isLoggedIn() const;
    /// A 401: the user is logged out together with the other models.
    void logOutRefused();
    /// Has the current book's peer list re-read its peers.
    void refreshTab();
    /// Hands the core the personal books and the current one, stamped with the access token.
    /// Callers need not wait: a failure is logged.
    QFuture<void> saveCache();
    /// The API server followed by `path`.
    QFuture<QUrl> apiUrl(const QString &path);

Q_SIGNALS:
    void booksChanged();
    void currentNameChanged(const QString &name);
    void listPullErrorChanged(const QString &error);
    void legacyModeChanged(bool legacy);
    void pullInProgressChanged(bool pulling);

private:
    struct PullRun;
    enum class ProfilesOutcome { complete, notOffered, failed };

    QFuture<void> pullBooks(std::shared_ptr<PullRun> run);
    QFuture<void> pullList(std::shared_ptr<PullRun> run);
    QFuture<void> afterList(std::shared_ptr<PullRun> run);
    QFuture<void> pullCurrentOnly(std::shared_ptr<PullRun> run);
    QFuture<bool> getPersonalAbGuid(std::shared_ptr<PullRun> run);
    QFuture<bool> getAbSettings(std::shared_ptr<PullRun> run);
    QFuture<ProfilesOutcome> getSharedAbProfiles(
        std::shared_ptr<PullRun> run, std::shared_ptr<QList<AbProfile>> profiles);
    void keepLegacyBookOnly();
    void rebuildBooks(const QList<AbProfile> &profiles, bool dropMissing);
    /// A POST without a body, with the bearer header.
    QFuture<HttpResponse> postEmpty(const QString &path);
    /// Sends one of the list requests and gives what `read` makes of its answer; a failure is
    /// logged after `errorLine` and becomes the list's pull error (a 401 logs out).
    QFuture<bool> readListAnswer(std::shared_ptr<PullRun> run, QLatin1StringView path,
        const char *errorLine, std::function<bool(const HttpResponse &)> read);
    /// The answer object; throws its failure text ("error", or a status other than 200).
    static QJsonObject checkedAnswer(const HttpResponse &response);
    void setListPullError(const QString &error, bool quiet, int status);
    void callbackPeerUpdate();
    QByteArray serializeCache() const;
    void deserializeCache(const QJsonObject &data);
    void clearBooks();
    void addBook(BaseAb *book);
    void removeBook(BaseAb *book);
    void setCurrentNameValue(const QString &name);
    void setLegacyMode(bool legacy);
    void setListPullErrorText(const QString &error);

    void onSyncTick();
    QFuture<void> syncFromRecent();
    QFuture<void> syncFromRecentWithoutLock();
    QFuture<QList<Peer>> getRecentPeers();
    bool mayImportInto(const BaseAb &book) const;
    UserModel *userModel() const;

    ModelContext &m_context;
    QList<BaseAb *> m_books; // children
    QString m_currentName;
    BaseAb *m_fallbackAb; // child
    QString m_listPullError;
    std::optional<QString> m_personalGuid;
    bool m_legacyMode = false;
    QMap<QString, std::function<void()>> m_peerUpdateListeners;
    bool m_sortTags = false;
    bool m_filterByIntersection = false;
    bool m_syncAllFromRecent = true;
    bool m_syncFromRecentLock = false;
    qint64 m_timerTicks = 0;
    bool m_cacheLoadStarted = false;
    bool m_pulledOnce = false;
    bool m_listInitialized = false;
    qint64 m_maxPeerOneAb = 0;
    Peers *m_peersModel; // child
    bool m_pullInProgress = false;
    Timer *m_syncTimer = nullptr; // child, main window only
};
