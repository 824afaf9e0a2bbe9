/// A one-connection-at-a-time HTTP server on 127.0.0.1 for tests of the HTTP clients: it
/// answers each request with the next scripted answer (the last one repeats) and records the
/// request's target and headers. Runs on the test's thread through the event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttpServer : public QObject
{
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray target;
        QMap<QByteArray, QByteArray> headers;
    };

    LoopbackHttpServer()
    {
        // No port is given, so the system picks a free one; url() reads it back from the server.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // drained.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    /// "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void answer(QList<Answer> answers) { m_answers = std::move(answers); }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces, so bytes are gathered per socket until the blank
            // line that ends the headers. A request body is not waited for.
            m_pending[socket] += socket->readAll();
            const QByteArray &data = m_pending[socket];
            if (!data.contains("\r\n\r\n"))
                return;
            Request request;
            const QList<QByteArray> lines = data.left(data.indexOf("\r\n\r\n")).split('\n');
            // "GET /api/x HTTP/1.1" gives "/api/x"; value() yields an empty target when the line
            // is too short.
            request.target = lines.value(0).split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                        lines[i].mid(colon + 1).trimmed());
            }
            // This ends the life of `data`, which refers into the map; `lines` holds copies.
            m_pending.remove(socket);
            // With two answers, requests pick index 0, 1, 1 and so on. With none, the index is -1
            // and the fallback is sent. The count must be read before this request is appended.
            const Answer answer = m_answers.value(
                qMin(m_requests.size(), m_answers.size() - 1), Answer {200, "null"});
            m_requests.append(request);
            socket->write("HTTP/1.1 " + QByteArray::number(answer.status)
                + " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body);
            // Closes only after the written bytes have gone out.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QList<Answer> m_answers;
    QList<Request> m_requests;
    QMap<QTcpSocket *, QByteArray> m_pending;
};
