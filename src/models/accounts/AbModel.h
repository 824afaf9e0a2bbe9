/// The address books of the logged-in user. For now: the cached books loaded at start, the
/// reset at logout, and the list of the current book's peers ("load_address_book_peers").
#pragma once

#include <optional>

#include <QFuture>
#include <QJsonArray>
#include <QObject>

class ModelContext;
class Peers;

/// What a forced pull renews: the list of books and the current one, or the current one only.
enum class ForcePullAb { listAndCurrent, current };

class AbModel : public QObject
{
    Q_OBJECT

public:
    AbModel(ModelContext &context, QObject *parent);

    /// Loads the cached address books once, while a user is signed in.
    QFuture<void> loadCache();
    const QJsonArray &entries() const { return m_entries; }
    /// The current book's peers, kept up to date by the core's online notices.
    Peers &peersModel() { return *m_peersModel; }

    /// Pulls the books from the account server. NB: the pull itself comes with the address
    /// books' own work; until then this only notes the request.
    QFuture<void> pullAb(std::optional<ForcePullAb> force = std::nullopt);
    /// Forgets the books (logout), also the copy the core keeps.
    QFuture<void> reset();

Q_SIGNALS:
    void entriesChanged();

private:
    ModelContext &m_context;
    bool m_cacheLoadStarted = false;
    QJsonArray m_entries;
    Peers *m_peersModel; // child
};
