/*
 * Decides for each request whether the core's queue or a direct Qt Network exchange carries it.
 * get, post and put end in sendRequest, which checks the method, settles the headers, waits for
 * useCore and then hands the request on. An unsupported method or a failed proxy query reaches the
 * caller through the future, like a failed request.
 */
#include "HttpHelper.h"

#include <nlohmann/json.hpp>

#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "models/accounts/HttpThroughCore.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// The method word the core takes; none for a value outside the four.
std::optional<QString> coreMethodWord(HttpMethod method)
{
    switch (method) {
    case HttpMethod::get:
        return u"get"_s;
    case HttpMethod::post:
        return u"post"_s;
    case HttpMethod::put:
        return u"put"_s;
    case HttpMethod::delete_:
        return u"delete"_s;
    }
    return std::nullopt;
}

QString headerJson(const HttpHeaders &headers)
{
    // An ordered object keeps the order of insertion, here the map's sorted order: A is written
    // before B whichever the caller set first.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        json[it.key().toStdString()] = it.value().toStdString();
    return QString::fromStdString(json.dump());
}

} // namespace

QString HttpResponse::text() const
{
    return QString::fromUtf8(body);
}

HttpHelper::HttpHelper(ModelContext &context)
    : QObject(&context)
    , m_context(context)
    , m_coreQueue(new CoreHttpQueue(context, this))
{
}

HttpHelper::~HttpHelper() = default;

HttpHelper &HttpHelper::of(ModelContext &context)
{
    if (HttpHelper *found = context.registry().find<HttpHelper>())
        return *found;
    // The context is the helper's QObject parent and so owns it; the registry entry lets later
    // calls find the same one.
    auto *made = new HttpHelper(context);
    context.registry().put(made);
    return *made;
}

QFuture<HttpResponse> HttpHelper::get(const QUrl &url, const std::optional<HttpHeaders> &headers)
{
    return sendRequest(url, HttpMethod::get, headers);
}

QFuture<HttpResponse> HttpHelper::post(
    const QUrl &url, const std::optional<HttpHeaders> &headers, const std::optional<QString> &body)
{
    return sendRequest(url, HttpMethod::post, headers, body);
}

QFuture<HttpResponse> HttpHelper::put(
    const QUrl &url, const QString &body, const std::optional<HttpHeaders> &headers)
{
    return sendRequest(url, HttpMethod::put, headers, body);
}

QFuture<HttpResponse> HttpHelper::sendRequest(const QUrl &url, HttpMethod method,
    const std::optional<HttpHeaders> &headers, const std::optional<QString> &body)
{
    const std::optional<QString> word = coreMethodWord(method);
    if (!word)
        return async::failedWith<HttpResponse>(
            std::make_exception_ptr(HttpError("Unsupported HTTP method")));
    // Only an absent map gets the default; an empty map from the caller sends no headers of its
    // own.
    const HttpHeaders sent
        = headers.value_or(HttpHeaders {{u"Content-Type"_s, u"application/json"_s}});
    // Everything is captured by value, since the answer of useCore may come after the caller's
    // arguments are gone.
    return async::then(useCore(), this, [this, url, method, word, sent, body](bool core) {
        if (!core)
            return pollUiHttp(url, method, sent, body);
        // The encoded address is also the key under which the queue lines requests up.
        return m_coreQueue->send(url.toString(QUrl::FullyEncoded), *word, body, headerJson(sent));
    });
}

QFuture<bool> HttpHelper::useCore()
{
    try {
        if (m_context.options().mainGetLocalBoolOptionSync(u"enable-ui-http-on-core"_s))
            return async::ready(true);
        return m_context.platformFFI().mainOps().mainGetProxyStatus();
    } catch (...) {
        // A throw from the call itself becomes a failed future, so sendRequest has one failure
        // path to pass on.
        return async::failedWith<bool>(std::current_exception());
    }
}
