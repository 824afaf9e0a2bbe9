#include "AccountCache.h"

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"

#include <QJsonDocument>
#include <QPromise>

using namespace Qt::StringLiterals;

QFuture<void> loadAccountCache(WindowContext &context, QObject *guard, const char *what,
                               std::function<QFuture<QString>()> load,
                               std::function<void(const QJsonObject &cache)> use)
{
    QString token;
    try {
        token = context.platformFFI().ffiBind().mainGetLocalOption(u"access_token"_s);
    } catch (const std::exception &error) {
        qCWarning(lcApp) << what << error.what();
        return async::done();
    }
    if (token.isEmpty())
        return async::done();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    async::onFinished(load(), guard, [promise, token, what, use](QFuture<QString> answer) {
        if (auto error = async::errorOf(answer)) {
            qCWarning(lcApp).noquote() << what << coreErrorText(error);
        } else {
            const QJsonObject cache = QJsonDocument::fromJson(answer.result().toUtf8()).object();
            if (cache.value("access_token"_L1).toString() == token)
                use(cache);
        }
        promise->finish();
    });
    return promise->future();
}
