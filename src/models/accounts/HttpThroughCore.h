/// The requests a window hands to the core: the core runs each and is then asked for its answer
/// by the address alone, every 100 ms on the window's clock, until the answer is there. So that
/// two answers to one address cannot swap, a window runs its requests to one address one after
/// the other; a request holds its address until the core answered it or its time-out passed.
/// Owned by the window's HttpHelper; GUI thread.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>

#include "models/accounts/HttpHelper.h"

class ModelContext;

class CoreHttpQueue : public QObject
{
    Q_OBJECT

public:
    CoreHttpQueue(ModelContext &context, QObject *parent);

    /// Runs the request through the core once the requests before it to `url` have ended.
    QFuture<HttpResponse> send(const QString &url, const QString &method,
        const std::optional<QString> &body, const QString &headerJson);

private:
    struct Request {
        QString method;
        std::optional<QString> body;
        QString headerJson;
        std::shared_ptr<QPromise<HttpResponse>> promise;
    };

    void start(const QString &url);
    void poll(const QString &url, std::chrono::milliseconds deadline);
    /// Settles the running request of `url` and starts the next one.
    void finish(const QString &url, std::exception_ptr error, std::optional<HttpResponse> answer);

    ModelContext &m_context;
    /// By address; the first request of each list is the running one.
    QHash<QString, QList<Request>> m_queues;
};
