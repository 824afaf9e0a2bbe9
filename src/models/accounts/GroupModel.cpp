#include "GroupModel.h"

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "models/accounts/AccountCache.h"
#include "models/window/ModelContext.h"

GroupModel::GroupModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QFuture<void> GroupModel::loadCache()
{
    return loadAccountCache(
        m_context, this,
        "load group cache:", [this] { return m_context.platformFFI().mainOps().mainLoadGroup(); },
        [this](const QJsonObject &cache) {
            m_deviceGroups = cache.value(QStringLiteral("device_groups")).toArray();
            m_users = cache.value(QStringLiteral("users")).toArray();
            m_peers = cache.value(QStringLiteral("peers")).toArray();
            Q_EMIT listsChanged();
        });
}
