/*
 * Loads a stored account copy and passes it to the caller only if it was saved under the access
 * token in use when the load began; failures are logged and not passed on.
 */
#include "AccountCache.h"

#include <QJsonDocument>

#include "QuorvaneMainOps.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

QFuture<void> loadAccountCache(ModelContext &context, QObject *guard, const char *what,
    std::function<QFuture<QString>()> load, std::function<void(const QJsonObject &cache)> use)
{
    QString token;
    try {
        token = context.options().localOption(u"access_token"_s);
    } catch (const std::exception &error) {
        qCWarning(lcApp) << what << error.what();
        return async::done();
    }
    // Without this check an empty token would equal the missing "access_token" of an empty or
    // unreadable copy, and that copy would be used.
    if (token.isEmpty())
        return async::done();
    auto used = async::then(load(), guard, [token, use](const QString &answer) {
        const QJsonObject cache = QJsonDocument::fromJson(answer.toUtf8()).object();
        if (cache.value("access_token"_L1).toString() == token)
            use(cache);
    });
    return async::tolerant(used, guard, what);
}
