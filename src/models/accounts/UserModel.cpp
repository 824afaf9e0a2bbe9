#include "UserModel.h"

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

UserModel::UserModel(WindowContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QFuture<void> UserModel::refreshCurrentUser()
{
    try {
        QuorvaneImpl &core = m_context.platformFFI().ffiBind();
        if (core.isDisableAccount() || core.mainGetLocalOption(u"access_token"_s).isEmpty())
            return async::done();
        // Until the account server is asked, the stored record tells who is signed in.
        const QJsonObject user
            = QJsonDocument::fromJson(core.mainGetLocalOption(u"user_info"_s).toUtf8()).object();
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
