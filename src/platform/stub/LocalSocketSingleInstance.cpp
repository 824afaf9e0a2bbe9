// One running program per user on this machine: the running one listens on a local socket in the
// user's private runtime folder; a later start connects, sends its command line and waits for
// the acknowledgement. A lock file around "is one running? else listen" keeps two starts at once
// from both becoming the running one.
//
// The command line may hold a password, so it only ever goes to a process of the same user:
// the folder must be the user's and closed to others (there is no fallback to a shared one), the
// socket must be the user's, and both ends check the other's credentials. Anything else and the
// start runs on its own.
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
#include <QTimer>

#include "common/Logging.h"
#include "platform/SingleInstance.h"
#include "platform/stub/OwnUserSockets.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kMaxMessageBytes = 256 * 1024;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 5000;
constexpr char kAcknowledged = '1';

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
    LocalSocketSingleInstance(const QString &name, std::chrono::milliseconds answerTimeout)
        : m_name(name)
        , m_answerTimeoutMs(int(answerTimeout.count()))
    {
    }

    Start start(const QStringList &arguments, bool mayHandOver, bool becomeRunning) override
    {
        if (!mayHandOver && !becomeRunning)
            return Start::Alone;
        QString why;
        const auto folder = ownusersockets::privateRuntimeFolder(&why);
        if (!folder) {
            qCWarning(lcApp).noquote()
                << u"this start runs on its own and hears no later starts: %1"_s.arg(why);
            return Start::Alone;
        }
        const QDir dir(*folder);
        const QString socketPath = dir.filePath(m_name + u"-instance.socket"_s);
        QLockFile lock(dir.filePath(m_name + u"-instance.lock"_s));
        if (!lock.tryLock(kLockTimeoutMs))
            qCWarning(lcApp) << "cannot take" << lock.fileName() << "; going on without it";

        if (!ownusersockets::isFree(socketPath)) {
            // In a folder only this user writes, only root can have put another's file.
            if (!ownusersockets::belongsToThisUser(socketPath, &why)) {
                qCWarning(lcApp).noquote() << u"this start runs on its own: %1"_s.arg(why);
                return Start::Alone;
            }
            if (const auto handed = handOverTo(socketPath, arguments, mayHandOver))
                return *handed;
        }
        if (!becomeRunning)
            return Start::Alone;
        // Nobody answers: a socket left behind belongs to a program that ended.
        QLocalServer::removeServer(socketPath);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(socketPath)) {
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
    /// What this start becomes when a program answers at `socketPath`; none when none does.
    std::optional<Start> handOverTo(
        const QString &socketPath, const QStringList &arguments, bool mayHandOver) const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(kConnectTimeoutMs))
            return std::nullopt;
        QString why;
        if (!ownusersockets::peerIsThisUser(socket.socketDescriptor(), &why)) {
            qCWarning(lcApp).noquote() << u"this start runs on its own: %1"_s.arg(why);
            return Start::Alone;
        }
        // Never take the place of a program that answers.
        if (!mayHandOver)
            return Start::Alone;
        if (handOver(socket, arguments))
            return Start::HandedOver;
        // NB: a program that hangs may still act on it later; opening nothing would be worse.
        qCWarning(lcApp) << "the running program did not confirm the hand-over; this start opens"
                            " it itself";
        return Start::Alone;
    }

    /// Whether the running program confirmed that it has the command line.
    bool handOver(QLocalSocket &socket, const QStringList &arguments) const
    {
        socket.write(encode(arguments));
        if (!socket.waitForBytesWritten(m_answerTimeoutMs) && socket.bytesToWrite() > 0)
            return false;
        const bool confirmed = socket.waitForReadyRead(m_answerTimeoutMs)
            && socket.read(1) == QByteArray(1, kAcknowledged);
        socket.disconnectFromServer();
        return confirmed;
    }

    void onNewConnection()
    {
        while (QLocalSocket *connection = m_server->nextPendingConnection()) {
            connection->setParent(this);
            QString why;
            if (!ownusersockets::peerIsThisUser(connection->socketDescriptor(), &why)) {
                qCWarning(lcApp).noquote() << u"refused a hand-over: %1"_s.arg(why);
                connection->abort();
                connection->deleteLater();
                continue;
            }
            auto *buffer = new QByteArray;
            QPointer<QLocalSocket> guard(connection);
            // A client that never finishes its message is dropped.
            QTimer::singleShot(m_answerTimeoutMs, connection, [guard] {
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

    QString m_name;
    int m_answerTimeoutMs;
    QLocalServer *m_server = nullptr; // child
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::create(
    const QString &name, std::chrono::milliseconds answerTimeout)
{
    return std::make_unique<LocalSocketSingleInstance>(name, answerTimeout);
}
