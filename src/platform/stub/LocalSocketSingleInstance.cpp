// One running program per user on this machine: the running one listens on a local socket in the
// user's runtime folder; a later start connects, sends its command line and waits for the
// acknowledgement. A lock file around "is one running? else listen" keeps two starts at once
// from both becoming the running one.
//
// A message is a 4-byte big-endian length and that many bytes of a JSON array of texts; the
// answer is one byte. Whatever arrives is outside input: sizes are bounded and anything that is
// not an array of texts is dropped with a log line.

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include "common/Logging.h"
#include "platform/SingleInstance.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kMaxMessageBytes = 256 * 1024;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kLockTimeoutMs = 5000;
constexpr char kAcknowledged = '1';

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QByteArray encode(const QStringList &arguments)
{
    const QByteArray json
        = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint32(json.size());
    message.append(json);
    return message;
}

std::optional<QStringList> decode(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        arguments.append(value.toString());
    }
    return arguments;
}

class LocalSocketSingleInstance : public SingleInstance
{
public:
    explicit LocalSocketSingleInstance(const QString &name)
        : m_socketPath(QDir(runtimeFolder()).filePath(name + u"-instance.socket"_s))
        , m_lockPath(QDir(runtimeFolder()).filePath(name + u"-instance.lock"_s))
    {
    }

    Start start(const QStringList &arguments, bool mayHandOver, bool becomeRunning) override
    {
        if (!mayHandOver && !becomeRunning)
            return Start::Alone;
        QLockFile lock(m_lockPath);
        if (!lock.tryLock(kLockTimeoutMs))
            qCWarning(lcApp) << "cannot take" << m_lockPath << "; going on without it";

        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            // Never take the place of a program that answers.
            if (!mayHandOver)
                return Start::Alone;
            handOver(socket, arguments);
            return Start::HandedOver;
        }
        if (!becomeRunning)
            return Start::Alone;
        // Nobody answers: a socket left behind belongs to a program that ended.
        QLocalServer::removeServer(m_socketPath);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(m_socketPath)) {
            qCWarning(lcApp).noquote()
                << "cannot listen for later starts:" << m_server->errorString();
            delete m_server;
            return Start::Alone;
        }
        connect(m_server, &QLocalServer::newConnection, this,
            &LocalSocketSingleInstance::onNewConnection);
        return Start::Running;
    }

private:
    static void handOver(QLocalSocket &socket, const QStringList &arguments)
    {
        socket.write(encode(arguments));
        socket.waitForBytesWritten(kAnswerTimeoutMs);
        // The running program answers once it has the command line.
        if (!socket.waitForReadyRead(kAnswerTimeoutMs)
            || socket.read(1) != QByteArray(1, kAcknowledged))
            qCWarning(lcApp) << "the running program did not confirm the hand-over";
        socket.disconnectFromServer();
    }

    void onNewConnection()
    {
        while (QLocalSocket *connection = m_server->nextPendingConnection()) {
            connection->setParent(this);
            auto *buffer = new QByteArray;
            QPointer<QLocalSocket> guard(connection);
            // A client that never finishes its message is dropped.
            QTimer::singleShot(kAnswerTimeoutMs, connection, [guard] {
                if (guard)
                    guard->abort();
            });
            connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
            connect(connection, &QObject::destroyed, connection, [buffer] { delete buffer; });
            connect(connection, &QLocalSocket::readyRead, this,
                [this, connection, buffer] { onReadyRead(*connection, *buffer); });
        }
    }

    void onReadyRead(QLocalSocket &connection, QByteArray &buffer)
    {
        buffer += connection.readAll();
        if (buffer.size() < 4)
            return;
        QDataStream stream(buffer.left(4));
        stream.setByteOrder(QDataStream::BigEndian);
        quint32 length = 0;
        stream >> length;
        if (length > kMaxMessageBytes || quint32(buffer.size()) > 4 + kMaxMessageBytes) {
            qCWarning(lcApp) << "dropped a hand-over of" << length << "bytes: too large";
            connection.abort();
            return;
        }
        if (quint32(buffer.size()) < 4 + length)
            return;
        const auto arguments = decode(buffer.mid(4, length));
        buffer.clear();
        if (!arguments) {
            qCWarning(lcApp) << "dropped a hand-over that is not a list of texts";
            connection.abort();
            return;
        }
        connection.write(QByteArray(1, kAcknowledged));
        connection.flush();
        connection.disconnectFromServer();
        Q_EMIT argumentsReceived(*arguments);
    }

    QString m_socketPath;
    QString m_lockPath;
    QLocalServer *m_server = nullptr; // child
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::create(const QString &name)
{
    return std::make_unique<LocalSocketSingleInstance>(name);
}
