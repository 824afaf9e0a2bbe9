/// The window's one way to the account server. Each request goes either through the core (the
/// default; the core applies its proxy) or directly with Qt Network when the local option
/// "enable-ui-http-on-core" is "N" and no proxy is in force. Both ways put the same request on
/// the wire and give the caller the same response; every HTTP status is a normal response,
/// only a request that got no answer fails. One per window, in its instance registry. GUI thread.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

class ModelContext;
class CoreHttpQueue;

enum class HttpMethod { get, post, put, delete_ };

/// Request headers by name; sent in this (sorted) order on both ways.
using HttpHeaders = QMap<QString, QString>;

struct HttpResponse {
    int statusCode = 0;
    /// Names in lower case; a header sent several times holds its values joined by ", ".
    HttpHeaders headers;
    QByteArray body;
    /// The status line's text; the core way has none.
    std::optional<QString> reasonPhrase;

    /// The body read as UTF-8, malformed bytes replaced.
    QString text() const;
};

/// A request that got no answer: refused, unreachable, timed out, malformed, too large.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class HttpHelper : public QObject
{
    Q_OBJECT

public:
    /// A direct request is given up after this long.
    static constexpr std::chrono::seconds kDirectTimeout {30};
    /// A request through the core is given up after the core's own time-out and this margin,
    /// should the core never end it.
    static constexpr std::chrono::seconds kCoreMargin {5};
    static constexpr std::chrono::milliseconds kPollInterval {100};
    /// An answer larger than this is refused rather than held in memory.
    static constexpr qint64 kMaxBodyBytes = 32 * 1024 * 1024;

    explicit HttpHelper(ModelContext &context);
    ~HttpHelper() override;

    /// The window's helper, made on first use.
    static HttpHelper &of(ModelContext &context);

    /// Without `headers` a request carries exactly {"Content-Type": "application/json"}; given
    /// headers are sent as they are, without a Content-Type added.
    QFuture<HttpResponse> get(const QUrl &url, const std::optional<HttpHeaders> &headers = {});
    QFuture<HttpResponse> post(const QUrl &url, const std::optional<HttpHeaders> &headers = {},
        const std::optional<QString> &body = {});
    QFuture<HttpResponse> put(
        const QUrl &url, const QString &body, const std::optional<HttpHeaders> &headers = {});
    /// The worker behind the three, and the only way to send a DELETE.
    QFuture<HttpResponse> sendRequest(const QUrl &url, HttpMethod method,
        const std::optional<HttpHeaders> &headers, const std::optional<QString> &body = {});

private:
    /// True for the core way: the option says so, or the core has a proxy in force.
    QFuture<bool> useCore();
    QFuture<HttpResponse> pollUiHttp(const QUrl &url, HttpMethod method, const HttpHeaders &headers,
        const std::optional<QString> &body);

    ModelContext &m_context;
    CoreHttpQueue *m_coreQueue; // child
};
