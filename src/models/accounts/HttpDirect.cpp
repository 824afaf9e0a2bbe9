// The direct way: one request with Qt Network, on a client made for it alone and closed after it.

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include "common/Clock.h"
#include "models/accounts/HttpHelper.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray directVerb(HttpMethod method)
{
    switch (method) {
    case HttpMethod::get:
        return "GET";
    case HttpMethod::post:
        return "POST";
    case HttpMethod::put:
        return "PUT";
    case HttpMethod::delete_:
        return "DELETE";
    }
    return {};
}

/// Errors of the transport itself (refused, closed early, timed out, TLS); the others Qt
/// raises for an HTTP status, which is a normal response here.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

/// One request and its own client; deletes itself once the request ended.
class DirectExchange : public QObject
{
public:
    DirectExchange(Clock &clock, QObject *parent)
        : QObject(parent)
        , m_clock(clock)
        , m_manager(new QNetworkAccessManager(this))
    {
        // Taken only when the core has no proxy in force: none from the environment either.
        m_manager->setProxy(QNetworkProxy::NoProxy);
        // A redirect could carry the bearer token elsewhere: a 3xx is the answer.
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_promise.start();
    }

    QFuture<HttpResponse> run(const QUrl &url, HttpMethod method, const HttpHeaders &headers,
        const std::optional<QString> &body)
    {
        QFuture<HttpResponse> future = m_promise.future();
        QNetworkRequest request(url);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        // A custom verb for all four: Qt then adds no Content-Type of its own to a POST.
        const QByteArray verb = directVerb(method);
        if (body)
            m_reply = m_manager->sendCustomRequest(request, verb, body->toUtf8());
        else if (method == HttpMethod::post || method == HttpMethod::put)
            m_reply = m_manager->sendCustomRequest(request, verb, QByteArray());
        else
            m_reply = m_manager->sendCustomRequest(request, verb);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > HttpHelper::kMaxBodyBytes)
                giveUp(m_tooLarge);
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            if (m_tooLarge)
                return;
            m_body += m_reply->readAll();
            if (m_body.size() > HttpHelper::kMaxBodyBytes)
                giveUp(m_tooLarge);
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] { onFinished(); });
        m_clock.singleShot(HttpHelper::kDirectTimeout, this, [this] { giveUp(m_timedOut); });
        return future;
    }

private:
    /// Ends the request from the next turn: Qt must not be aborted from inside its signals.
    void giveUp(bool &why)
    {
        if (m_reply->isFinished() || m_timedOut || m_tooLarge)
            return;
        why = true;
        QMetaObject::invokeMethod(
            this, [this] { m_reply->abort(); }, Qt::QueuedConnection);
    }

    void onFinished()
    {
        deleteLater(); // and the client with it
        if (m_timedOut)
            return fail(
                u"The request timed out after %1 s"_s.arg(HttpHelper::kDirectTimeout.count()));
        if (m_tooLarge)
            return fail(u"The response is larger than %1 bytes"_s.arg(HttpHelper::kMaxBodyBytes));
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || isTransportError(m_reply->error()))
            return fail(m_reply->errorString());
        HttpResponse response;
        response.statusCode = status.toInt();
        for (const auto &[name, value] : m_reply->rawHeaderPairs()) {
            QString &joined = response.headers[QString::fromLatin1(name).toLower()];
            const QString text = QString::fromLatin1(value);
            joined = joined.isEmpty() ? text : joined + u", "_s + text;
        }
        response.body = m_body + m_reply->readAll();
        response.reasonPhrase
            = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        m_promise.addResult(std::move(response));
        m_promise.finish();
    }

    void fail(const QString &why)
    {
        m_promise.setException(std::make_exception_ptr(HttpError(why.toStdString())));
        m_promise.finish();
    }

    Clock &m_clock;
    QNetworkAccessManager *m_manager; // child
    QNetworkReply *m_reply = nullptr; // child of the manager
    QPromise<HttpResponse> m_promise;
    QByteArray m_body;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

} // namespace

QFuture<HttpResponse> HttpHelper::pollUiHttp(const QUrl &url, HttpMethod method,
    const HttpHeaders &headers, const std::optional<QString> &body)
{
    return (new DirectExchange(m_context.clock(), this))->run(url, method, headers, body);
}
