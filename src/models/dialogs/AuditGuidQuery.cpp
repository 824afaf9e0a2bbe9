/*
 * Asks the audit server for the GUID of the current connection and stores it in the core.
 * queryAuditGuid() checks the conditions, builds the address and starts a Query, which tries again
 * with waits until it has a GUID, runs out of attempts or finds the connection changed. The
 * returned future only tells that the work is over, not whether a GUID was found; the result is
 * read from the core.
 */
#include "AuditGuidQuery.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QPromise>
#include <QUrlQuery>

#include "QuorvaneFlagOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/accounts/HttpHelper.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/AppOptions.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace auditguid {

namespace {

constexpr qsizetype kLoggedBody = 200;

/// The bearer token goes only over https, or to this machine itself.
bool mayCarryToken(const QUrl &url)
{
    if (url.scheme() == "https"_L1)
        return true;
    const QHostAddress host(url.host());
    return url.scheme() == "http"_L1
        && (url.host() == "localhost"_L1 || (!host.isNull() && host.isLoopback()));
}

/// One running query; deletes itself when it stops, and stops when its model goes.
class Query : public QObject
{
public:
    // Being a child of the model, the query is destroyed with it.
    Query(FfiModel &model, QUrl url, QString connSessionId)
        : QObject(&model)
        , m_model(&model)
        , m_url(std::move(url))
        , m_connSessionId(std::move(connSessionId))
    {
        m_finished.start();
    }
    // The one place that finishes the future, so callers waiting on it are released on each way
    // out, including the model's destruction.
    ~Query() override { m_finished.finish(); }

    QFuture<void> finished() { return m_finished.future(); }
    void attempt(int number);

private:
    void retryAfter(int number);
    // Deletion is put off to the event loop, so a running handler can still return through this
    // object.
    void stop() { deleteLater(); }

    QPointer<FfiModel> m_model;
    const QUrl m_url;
    const QString m_connSessionId;
    QPromise<void> m_finished;
};

// Needs a live m_model; retryAfter() checks that before it calls again. The connection's session
// id is compared on each attempt, as the session can reconnect during a wait and the answer would
// then belong to the old connection.
void Query::attempt(int number)
{
    ModelContext &context = m_model->context();
    const QUuid sessionId = m_model->sessionId();
    QuorvaneSessionOps &core = m_model->ffi()->sessionOps();
    if (core.sessionGetConnSessionId(sessionId) != m_connSessionId) {
        qCDebug(lcSession) << "connSessionId changed, stopping audit GUID query";
        return stop();
    }
    qCDebug(lcSession).noquote() << u"Querying audit GUID, attempt %1/%2"_s.arg(number).arg(
        kAttempts);
    // Built anew for each attempt, so a retry uses the options as they are then.
    QMap<QString, QString> headers = getHttpHeaders(context.options());
    headers.insert(u"Content-Type"_s, u"application/json"_s);
    QFuture<HttpResponse> answer = HttpHelper::of(context).get(m_url, headers);
    async::onFinished(answer, this, [this, number, sessionId](QFuture<HttpResponse> reply) {
        try {
            const HttpResponse response = reply.result();
            // Another status ends the query without a retry; only exceptions and an empty answer
            // lead to retryAfter().
            if (response.statusCode != 200) {
                qCDebug(lcSession).noquote()
                    << u"Failed to query audit GUID. Status: %1, Body: %2"_s
                           .arg(response.statusCode)
                           .arg(response.text().left(kLoggedBody));
                return stop();
            }
            QJsonParseError error {};
            // QJsonDocument takes only an array or object at the top, and the answer is a bare
            // text or null. The brackets make it an array of one; an empty body gives size 0 and
            // "1,2" gives size 2, and both are refused.
            const QJsonDocument document
                = QJsonDocument::fromJson("[" + response.body + "]", &error);
            if (error.error != QJsonParseError::NoError || document.array().size() != 1)
                throw std::runtime_error("the answer is not JSON");
            const QJsonValue guid = document.array().first();
            // Null is accepted as "not there yet": toString() makes it empty, so it passes on to
            // the retry below.
            if (!guid.isString() && !guid.isNull())
                throw std::runtime_error("the answer is not a text");
            if (m_model && !guid.toString().isEmpty()) {
                m_model->ffi()->sessionOps().sessionSetAuditGuid(sessionId, guid.toString());
                qCDebug(lcSession) << "Successfully retrieved audit GUID";
                return stop();
            }
            qCDebug(lcSession).noquote() << u"No audit GUID yet (attempt %1)"_s.arg(number);
        } catch (const std::exception &error) {
            qCDebug(lcSession).noquote()
                << u"Error querying audit GUID (attempt %1): %2"_s.arg(number).arg(
                       QString::fromUtf8(error.what()).left(kLoggedBody));
        }
        retryAfter(number);
    });
}

void Query::retryAfter(int number)
{
    // Attempts count from 1 and waits from 0: after attempt 1 comes kWaits[0]. The last attempt
    // stops here, before a wait is looked up for it.
    if (number >= kAttempts || !m_model) {
        qCDebug(lcSession).noquote()
            << u"Failed to retrieve audit GUID after %1 attempts"_s.arg(kAttempts);
        return stop();
    }
    m_model->context().clock().singleShot(kWaits[std::size_t(number - 1)], this, [this, number] {
        if (m_model)
            attempt(number + 1);
        else
            stop();
    });
}

} // namespace

QUrl requestUrl(
    const QString &base, const QString &peerId, const QString &connSessionId, int connType)
{
    // An address that is malformed or neither http nor https gives an empty URL, which
    // mayCarryToken() then refuses, so no request is sent.
    QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "https"_L1 && url.scheme() != "http"_L1))
        return {};
    // Starts from the query the base address already has, so its own parameters are kept.
    QUrlQuery query(url);
    // Encoded in full, so an id cannot add or change a key.
    const auto encoded
        = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // An id such as "a&b" is sent as "a%26b" and stays one value.
    query.addQueryItem(u"id"_s, encoded(peerId));
    query.addQueryItem(u"session_id"_s, encoded(connSessionId));
    query.addQueryItem(u"conn_type"_s, QString::number(connType));
    url.setQuery(query);
    return url;
}

// Maps the connection type to the number sent as conn_type. Port forwarding and rdp share 2; a
// null session counts as the default, 0.
int auditConnType(const FFI *session)
{
    if (!session)
        return 0;
    switch (session->connType()) {
    case ConnType::defaultConn:
        return 0;
    case ConnType::fileTransfer:
        return 1;
    case ConnType::portForward:
    case ConnType::rdp:
        return 2;
    case ConnType::viewCamera:
        return 3;
    case ConnType::terminal:
        return 4;
    }
    return 0;
}

// An already finished future is returned when there is nothing to ask: accounts are disabled, no
// audit server is set, the note option is off or the GUID is already stored.
QFuture<void> queryAuditGuid(FfiModel &model, const QString &peerId)
{
    try {
        ModelContext &context = model.context();
        PlatformFFI &ffi = context.platformFFI();
        const QUuid sessionId = model.sessionId();
        QuorvaneSessionOps &core = model.ffi()->sessionOps();
        const QString kind = u"conn/active"_s;
        if (ffi.flagOps().isDisableAccount()
            || core.sessionGetAuditServerSync(sessionId, kind).isEmpty()
            || !context.options().mainGetLocalBoolOptionSync(u"allow-ask-for-note"_s))
            return async::done();
        if (!core.sessionGetAuditGuid(sessionId).isEmpty()) {
            qCDebug(lcSession) << "Get cached audit GUID";
            return async::done();
        }
        const QString base = core.sessionGetAuditServerSync(sessionId, kind);
        if (base.isEmpty())
            return async::done();
        // The same value goes into the address and the Query, so each attempt compares against the
        // connection the request names.
        const QString connSessionId = core.sessionGetConnSessionId(sessionId);
        const QUrl url = requestUrl(base, peerId, connSessionId, auditConnType(model.ffi()));
        if (!mayCarryToken(url)) {
            qCDebug(lcSession) << "Audit server is not https, skipping the audit GUID query";
            return async::done();
        }
        auto *query = new Query(model, url, connSessionId);
        // Taken before the first attempt, which may already schedule the query's deletion.
        QFuture<void> finished = query->finished();
        query->attempt(1);
        return finished;
    } catch (const std::exception &error) {
        qCDebug(lcSession).noquote() << "Error in _queryAuditGuid:" << error.what();
        return async::done();
    }
}

} // namespace auditguid
