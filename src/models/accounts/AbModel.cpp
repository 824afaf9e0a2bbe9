#include "AbModel.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/accounts/AccountCache.h"
#include "models/window/ModelContext.h"

AbModel::AbModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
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
