/*
 * A small HTTP server on the local host that answers from a table of routes. Bytes gather per
 * socket in m_pending until a request is whole; it is then recorded, announced by a signal,
 * matched by method and path, and answered through send. Each connection carries one request and
 * is closed after the reply, unless the answer is silent. Everything runs from socket signals, so
 * the thread's event loop must be running.
 */
#include "FakeAccountServer.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include "common/Clock.h"

using namespace Qt::StringLiterals;

namespace {

/// A request head or body beyond these is refused: the server is for tests, not a sink.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// Compared with the announced Content-Length, so a body that is too large is refused before it has
// been received.
constexpr qsizetype kMaxRequestBodyBytes = 64 * 1024 * 1024;

// Used when an answer gives no reason of its own. Other codes get "Status", so the status line
// always has some text there.
QByteArray usualReason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Upper-casing the method lets a route given as "post" match a POST. The path is compared exactly.
QByteArray routeKey(const QByteArray &method, const QByteArray &path)
{
    return method.toUpper() + ' ' + path;
}

FakeAccountServer::Answer refusal(int status, const QByteArray &why)
{
    return FakeAccountServer::Answer(status, R"({"error":")" + why + R"("})");
}

} // namespace

// Header names match in any case, and the first match wins. A missing header gives nullopt, which
// differs from one that is present but empty.
std::optional<QByteArray> FakeAccountServer::Request::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QString FakeAccountServer::Request::queryItem(const QString &name) const
{
    return QUrlQuery(QString::fromUtf8(query)).queryItemValue(name, QUrl::FullyDecoded);
}

FakeAccountServer::FakeAccountServer(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    // Connected before listening starts, so the first connection cannot be missed.
    connect(&m_server, &QTcpServer::newConnection, this, &FakeAccountServer::onConnection);
    listen();
}

FakeAccountServer::FakeAccountServer(QObject *parent)
    : FakeAccountServer(Clock::system(), parent)
{
}

FakeAccountServer::~FakeAccountServer() = default;

// Port 0 takes any free port, or keeps the current one when already listening. Asking for a
// different port closes the old one first, so addresses made by url() before that no longer lead
// here.
bool FakeAccountServer::listen(quint16 port)
{
    if (m_server.isListening()) {
        if (port == 0 || port == m_server.serverPort())
            return true;
        m_server.close();
    }
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString FakeAccountServer::url(const QString &path) const
{
    return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()) + path;
}

void FakeAccountServer::route(
    const QByteArray &method, const QByteArray &path, QList<Answer> answers)
{
    // The lookup below needs at least one entry, so an empty list becomes one default answer.
    if (answers.isEmpty())
        answers.append(Answer());
    // Held by pointer so that the count survives between calls and is shared by copies of the
    // responder. With two answers the requests get entries 0, 1, 1 and so on, since the index is
    // capped at the last one.
    auto served = std::make_shared<qsizetype>(0);
    route(method, path, [answers = std::move(answers), served](const Request &) {
        return answers.at(std::min((*served)++, answers.size() - 1));
    });
}

void FakeAccountServer::route(const QByteArray &method, const QByteArray &path, Responder responder)
{
    // A second route for the same method and path replaces the first, and a list of answers then
    // starts again from its beginning.
    m_routes.insert(routeKey(method, path), std::move(responder));
}

void FakeAccountServer::routePages(
    const QByteArray &method, const QByteArray &path, qint64 total, ItemMaker item)
{
    route(method, path, [total, item = std::move(item)](const Request &request) {
        bool ok = false;
        // A missing, unreadable or non-positive value falls back to page 1, and likewise to 100
        // items a page.
        qint64 page = request.queryItem(u"current"_s).toLongLong(&ok);
        if (!ok || page < 1)
            page = 1;
        qint64 size = request.queryItem(u"pageSize"_s).toLongLong(&ok);
        if (!ok || size < 1)
            size = 100;
        QByteArray data;
        // Overflow-safe: a page far beyond the end is simply empty.
        const qint64 first = page - 1 > total / size ? total : (page - 1) * size;
        // With 250 items and 100 a page, page 3 starts at 200 and stops at 250, giving 50 items.
        // For page 4, 3 is greater than 250 / 100 = 2, so it starts at 250 and gives none.
        for (qint64 i = first; i < std::min(total, first + size); ++i)
            data += (data.isEmpty() ? "" : ",") + item(i);
        return Answer(
            200, R"({"total":)" + QByteArray::number(total) + R"(,"data":[)" + data + "]}");
    });
}

// The query is not part of the compared path, so requests for different pages of one list are all
// returned, in the order they came.
QList<FakeAccountServer::Request> FakeAccountServer::requestsTo(const QByteArray &path) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeAccountServer::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The entry goes before the socket does, so no buffer stays behind under a pointer
            // that a later socket might reuse.
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeAccountServer::onReadable(QTcpSocket *socket)
{
    if (!m_pending.contains(socket) && socket->property("answered").toBool()) {
        socket->readAll(); // one request a connection; anything after it is ignored
        return;
    }
    // The first read creates an empty buffer, and later reads add to it. A request may arrive in
    // pieces of any size, so each call looks at everything received so far.
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHeadBytes)
            send(socket, refusal(431, "the request head is too large"));
        return;
    }
    Request request;
    // Splitting at the line feed leaves a carriage return at the end of each line, which trimmed()
    // takes off.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append(
                {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    if (request.header("transfer-encoding"))
        return send(socket, refusal(501, "chunked request bodies are not supported"));
    bool ok = true;
    // Without the header the length is 0, and the request is whole as soon as its head is.
    const qint64 length = request.header("content-length").value_or("0").toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxRequestBodyBytes)
        return send(socket, refusal(413, "the request body is too large"));
    // The 4 is the blank line's "\r\n\r\n". A head of 120 bytes with a body of 30 is whole at 154
    // bytes.
    if (buffer.size() < headEnd + 4 + length)
        return; // the body is still coming
    // Copied out before the next line removes the entry, because buffer refers into m_pending and
    // is invalid afterwards.
    request.body = buffer.mid(headEnd + 4, length);
    m_pending.remove(socket);
    socket->setProperty("answered", true);
    // Recorded and announced before the answer is chosen, so a responder already finds this
    // request in requestsTo().
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    send(socket, answerFor(request));
}

FakeAccountServer::Answer FakeAccountServer::answerFor(const Request &request)
{
    const auto route = m_routes.constFind(routeKey(request.method, request.path));
    if (route == m_routes.cend())
        return refusal(404, "no route for " + request.method + ' ' + request.path);
    return (*route)(request);
}

void FakeAccountServer::send(QTcpSocket *socket, const Answer &answer)
{
    m_pending.remove(socket);
    // Set for silent answers too: their connection stays open without a reply, and whatever the
    // client sends next is thrown away.
    socket->setProperty("answered", true);
    if (answer.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
        + (answer.reason.isEmpty() ? usualReason(answer.status) : answer.reason) + "\r\n";
    const bool typed
        = std::any_of(answer.headers.cbegin(), answer.headers.cend(), [](const auto &header) {
              return header.first.compare("content-type", Qt::CaseInsensitive) == 0;
          });
    if (!typed)
        head += "Content-Type: application/json\r\n";
    // A declared length may differ from the body's real size. Declaring 20 for a body of 10 bytes
    // makes the client see the connection close halfway through.
    head += "Content-Length: "
        + QByteArray::number(answer.declaredLength.value_or(answer.body.size()))
        + "\r\nConnection: close\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    const QByteArray reply = head + "\r\n" + answer.body;
    // Holds its own copy of the reply, since a delayed write runs after this method has returned.
    // Disconnecting waits until the written bytes have been sent.
    const auto write = [socket, reply] {
        socket->write(reply);
        socket->disconnectFromHost();
    };
    if (answer.delay.count() > 0)
        m_clock.singleShot(answer.delay, socket, write);
    else
        write();
}
