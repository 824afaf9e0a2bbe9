#include "UserModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "QuorvaneFlagOps.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

UserModel::UserModel(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QFuture<void> UserModel::refreshCurrentUser()
{
    try {
        PlatformFFI &ffi = m_context.platformFFI();
        if (ffi.flagOps().isDisableAccount()
            || m_context.options().localOption(u"access_token"_s).isEmpty())
            return async::done();
        // Until the account server is asked, the stored record tells who is signed in.
        const QJsonObject user
            = QJsonDocument::fromJson(m_context.options().localOption(u"user_info"_s).toUtf8())
                  .object();
        const QString name = user.value("name"_L1).toString();
        if (name != m_userName) {
            m_userName = name;
            Q_EMIT userNameChanged(name);
        }
    } catch (const std::exception &error) {
        qCWarning(lcApp) << "refresh current user:" << error.what();
    }
    return async::done();
}
