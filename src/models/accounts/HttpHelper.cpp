#include "HttpHelper.h"

#include <memory>
#include <stdexcept>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include "common/InstanceRegistry.h"

HttpHelper::HttpHelper(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

HttpHelper &HttpHelper::of(InstanceRegistry &registry, QObject *owner)
{
    return registry.findOrMake<HttpHelper>(owner);
}

QFuture<HttpResponse> HttpHelper::get(const QUrl &url, const QMap<QString, QString> &headers)
{
    QNetworkRequest request(url);
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // A redirect could carry the bearer token elsewhere: never follow one.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();
    connect(reply, &QNetworkReply::finished, this, [reply, promise] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            promise->setException(
                std::make_exception_ptr(std::runtime_error(reply->errorString().toStdString())));
        } else {
            promise->addResult(HttpResponse {status.toInt(), QString::fromUtf8(reply->readAll())});
        }
        promise->finish();
    });
    return promise->future();
}
