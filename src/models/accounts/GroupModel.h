/// The device groups, users and peers the logged-in user can reach. For now: the cached lists
/// loaded at start, the reset at logout, and the list of its peers ("load_group_peers").
#pragma once

#include <QFuture>
#include <QJsonArray>
#include <QList>
#include <QObject>

#include "models/accounts/Peer.h"

class ModelContext;
class Peers;

class GroupModel : public QObject
{
    Q_OBJECT

public:
    GroupModel(ModelContext &context, QObject *parent);

    QFuture<void> loadCache();
    const QJsonArray &deviceGroups() const { return m_deviceGroups; }
    const QJsonArray &users() const { return m_users; }
    const QList<Peer> &peers() const { return m_peers; }
    /// Its peers as a list the core's online notices keep up to date.
    Peers &peersModel() { return *m_peersModel; }

    /// Pulls the lists from the account server. NB: the pull itself comes with the groups' own
    /// work; until then this only notes the request.
    QFuture<void> pull(bool force = true);
    /// Forgets the lists (logout), also the copy the core keeps.
    QFuture<void> reset();

Q_SIGNALS:
    void listsChanged();

private:
    /// Has the peers list take the model's peers again.
    void reloadPeers();

    ModelContext &m_context;
    QJsonArray m_deviceGroups;
    QJsonArray m_users;
    QList<Peer> m_peers;
    Peers *m_peersModel; // child
};
