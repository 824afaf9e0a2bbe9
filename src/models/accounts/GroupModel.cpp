#include "GroupModel.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/accounts/AccountCache.h"
#include "models/accounts/Peers.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

const QString kGroupPeersEvent = u"load_group_peers"_s;

} // namespace

GroupModel::GroupModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_peersModel(
          new Peers(context, kGroupPeersEvent, u"group peer"_s, this, [this] { return &m_peers; }))
{
}

QFuture<void> GroupModel::loadCache()
{
    return loadAccountCache(
        m_context, this,
        "load group cache:", [this] { return m_context.platformFFI().mainOps().mainLoadGroup(); },
        [this](const QJsonObject &cache) {
            QList<Peer> peers;
            for (const QJsonValue &peer : cache.value("peers"_L1).toArray())
                peers.append(Peer::fromJson(peer.toObject())); // a bad one drops the cache
            m_deviceGroups = cache.value("device_groups"_L1).toArray();
            m_users = cache.value("users"_L1).toArray();
            m_peers = std::move(peers);
            Q_EMIT listsChanged();
            if (!m_peers.isEmpty())
                reloadPeers();
        });
}

QFuture<void> GroupModel::pull(bool force)
{
    qCDebug(lcHttp) << "pull groups, force:" << force;
    return async::done();
}

QFuture<void> GroupModel::reset()
{
    m_deviceGroups = {};
    m_users = {};
    m_peers.clear();
    Q_EMIT listsChanged();
    reloadPeers();
    try {
        return m_context.platformFFI().mainOps().mainClearGroup();
    } catch (...) {
        return async::failed(std::current_exception());
    }
}

void GroupModel::reloadPeers()
{
    async::tolerant(async::discardValue(
                        m_context.platformFFI().tryHandle({{u"name"_s, kGroupPeersEvent}}), this),
        this, "reload group peers:");
}
