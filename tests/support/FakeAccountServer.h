/// An account server for tests, benchmarks and runs of the program under Xvfb: HTTP/1.1 on
/// 127.0.0.1 (an ephemeral port unless one is given). It answers each request by its method
/// and path from scripted answers (a status, headers and a body, after a delay on its clock, or
/// no answer at all), pages lists of any length as the account server does, and logs every
/// request as it came (method, path, raw query, headers, raw body). Both of the application's
/// ways reach it for real: Qt Network directly, libcurl through the stand-in core. Lives and
/// serves on the thread that made it, while that thread runs its event loop.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class Clock;
class QTcpSocket;

class FakeAccountServer : public QObject
{
    Q_OBJECT

public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Answer {
        Answer(int status = 200, QByteArray body = {})
            : status(status)
            , body(std::move(body))
        {
        }

        int status;
        QByteArray body;
        /// Empty: the usual phrase of the status.
        QByteArray reason;
        /// Sent after the server's own; a Content-Type here replaces "application/json".
        HeaderList headers;
        std::chrono::milliseconds delay {0};
        /// Keep the connection open and never answer.
        bool silent = false;
        /// A Content-Length other than the body's: more than is sent makes a truncated answer.
        std::optional<qint64> declaredLength;

        static Answer silence()
        {
            Answer answer;
            answer.silent = true;
            return answer;
        }
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        /// Everything after '?', as sent.
        QByteArray query;
        /// In the order and spelling they were sent.
        HeaderList headers;
        QByteArray body;

        /// The value of the header `name` in any case; none when it was not sent.
        std::optional<QByteArray> header(QByteArrayView name) const;
        /// The decoded value of a query item; empty when absent.
        QString queryItem(const QString &name) const;
    };

    using Responder = std::function<Answer(const Request &)>;
    /// The JSON text of item `index` (from 0) of a paged list.
    using ItemMaker = std::function<QByteArray(qint64 index)>;

    explicit FakeAccountServer(Clock &clock, QObject *parent = nullptr);
    /// On the system clock.
    explicit FakeAccountServer(QObject *parent = nullptr);
    ~FakeAccountServer() override;

    /// Listens on 127.0.0.1; `port` 0 takes a free one. Tests need not call it: the server
    /// listens on a free port as it is made.
    bool listen(quint16 port = 0);
    /// "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString &path = {}) const;

    /// Requests to `method` and `path` take the answers in turn, the last one repeating.
    void route(const QByteArray &method, const QByteArray &path, QList<Answer> answers);
    /// Requests to `method` and `path` get what `responder` makes of them.
    void route(const QByteArray &method, const QByteArray &path, Responder responder);
    /// A list of `total` items, paged by the query's "current" (from 1) and "pageSize" (100
    /// when absent): {"total": total, "data": [the page's items]}.
    void routePages(const QByteArray &method, const QByteArray &path, qint64 total, ItemMaker item);

    const QList<Request> &requests() const { return m_requests; }
    /// The logged requests to `path`, oldest first.
    QList<Request> requestsTo(const QByteArray &path) const;
    void clearLog() { m_requests.clear(); }

Q_SIGNALS:
    /// A complete request arrived (before it is answered).
    void requestReceived(const FakeAccountServer::Request &request);

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    Answer answerFor(const Request &request);
    void send(QTcpSocket *socket, const Answer &answer);

    Clock &m_clock;
    QTcpServer m_server;
    QHash<QByteArray, Responder> m_routes; ///< by "METHOD path"
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};
