#include "AbModel.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/accounts/AccountCache.h"
#include "models/accounts/Peers.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

AbModel::AbModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    // The current book's peers: none until the books themselves are pulled.
    , m_peersModel(new Peers(context, u"load_address_book_peers"_s, u"address book peer"_s, this,
          [] { return nullptr; }))
{
}

QFuture<void> AbModel::loadCache()
{
    if (m_cacheLoadStarted)
        return async::done();
    m_cacheLoadStarted = true;
    return loadAccountCache(
        m_context, this,
        "load ab cache:", [this] { return m_context.platformFFI().mainOps().mainLoadAb(); },
        [this](const QJsonObject &cache) {
            m_entries = cache.value(QStringLiteral("ab_entries")).toArray();
            Q_EMIT entriesChanged();
        });
}

QFuture<void> AbModel::pullAb(std::optional<ForcePullAb> force)
{
    const char *forced = !force                 ? "null"
        : *force == ForcePullAb::listAndCurrent ? "ForcePullAb.listAndCurrent"
                                                : "ForcePullAb.current";
    qCDebug(lcHttp).noquote() << "pullAb, force:" << forced;
    return async::done();
}

QFuture<void> AbModel::reset()
{
    qCDebug(lcHttp) << "reset ab model";
    if (!m_entries.isEmpty()) {
        m_entries = {};
        Q_EMIT entriesChanged();
    }
    try {
        return m_context.platformFFI().mainOps().mainClearAb();
    } catch (...) {
        return async::failed(std::current_exception());
    }
}
