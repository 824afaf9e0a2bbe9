/// What the account server lets the logged-in user reach besides the address books: the device
/// groups, the users and the devices. Pulls the three lists page by page, replaces them together
/// only when users and devices both arrived, keeps a copy through the core (read at start-up) and
/// feeds the group peers list ("load_group_peers"). One per window, among the window's models.
/// GUI thread.
#pragma once

#include <functional>
#include <memory>

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>

#include "models/accounts/AccountRecords.h"
#include "models/accounts/Peer.h"

class ModelContext;
class Peers;
class UserModel;

class GroupModel : public QObject
{
    Q_OBJECT

public:
    GroupModel(ModelContext &context, QObject *parent);

    bool groupLoading() const { return m_groupLoading; }
    const QString &groupLoadError() const { return m_groupLoadError; }
    /// Sorted by name.
    const QList<DeviceGroupPayload> &deviceGroups() const { return m_deviceGroups; }
    /// The logged-in user first.
    const QList<UserPayload> &users() const { return m_users; }
    const QList<Peer> &peers() const { return m_peers; }
    const QString &selectedName() const { return m_selectedName; }
    void setSelectedName(const QString &name);
    bool initialized() const { return m_initialized; }
    int lastStatusCode() const { return m_lastStatusCode; }
    /// Its peers as a list the core's online notices keep up to date.
    Peers &peersModel() { return *m_peersModel; }
    /// Runs `callback` after every successful pull and every cache load with peers.
    void addPeerUpdateListener(const QString &key, std::function<void()> callback);

    /// Pulls the three lists; without `force` only when not pulled since the last reset.
    QFuture<void> pull(bool force = true);
    /// Fills the lists from the core's copy, once per model, while the token is the one the
    /// copy was pulled with and no pull runs.
    QFuture<void> loadCache();
    /// Forgets the lists (logout), also the copy the core keeps.
    QFuture<void> reset();

Q_SIGNALS:
    void listsChanged();
    void groupLoadingChanged(bool loading);
    void groupLoadErrorChanged(const QString &error);
    void selectedNameChanged(const QString &name);

private:
    struct Gathered;

    /// True when the lists were replaced.
    QFuture<bool> pullLists();
    void applyGathered(Gathered &gathered);
    void tryHandlePullError();
    void saveCache();
    void callbackPeerUpdate();
    void reloadPeers();
    void setGroupLoading(bool loading);
    void setGroupLoadError(const QString &error);
    UserModel *userModel() const;

    ModelContext &m_context;
    bool m_groupLoading = false;
    QString m_groupLoadError;
    QList<DeviceGroupPayload> m_deviceGroups;
    QList<UserPayload> m_users;
    QList<Peer> m_peers;
    QString m_selectedName;
    bool m_initialized = false;
    bool m_cacheLoadStarted = false;
    int m_lastStatusCode = 200;
    QMap<QString, std::function<void()>> m_peerUpdateListeners;
    Peers *m_peersModel; // child
};
