/// A tiny HTTP/1.1 server on 127.0.0.1 for tests: records each request and answers it as the
/// test's handler says (after a delay, or never). Lives on the test's thread; it serves while
/// the test waits with QTest::qWaitFor.
#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

class LoopbackHttpServer : public QObject
{
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; ///< names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool never = false; ///< keep the connection open without answering

        static Response with(int status, QByteArray body,
            QList<QPair<QByteArray, QByteArray>> headers = {}, int delayMs = 0)
        {
            Response response;
            response.status = status;
            response.body = std::move(body);
            response.headers = std::move(headers);
            response.delayMs = delayMs;
            return response;
        }
    };
    using Handler = std::function<Response(const Request &)>;

    explicit LoopbackHttpServer(Handler handler);

    QString url(const QString &path) const;
    const QList<Request> &requests() const { return m_requests; }

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);

    Handler m_handler;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};
