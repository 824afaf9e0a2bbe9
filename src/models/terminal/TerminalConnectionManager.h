/// A terminal window's connections: one session object per peer, shared by that peer's
/// terminal tabs and counted. The first tab makes and starts the connection, the last one to
/// let go closes it. One per window, found through the window's instance registry; it owns the
/// connections and lends them to pages and models. GUI thread.
#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class FFI;
class ModelContext;

class TerminalConnectionManager : public QObject
{
    Q_OBJECT

public:
    explicit TerminalConnectionManager(ModelContext &context, QObject *parent = nullptr);
    ~TerminalConnectionManager() override;

    /// The window's manager, made on first use.
    static TerminalConnectionManager &of(ModelContext &context);

    /// The peer's open connection, or a new one started with these values; counts one more
    /// holder. The values are not used when the connection exists.
    FFI &getConnection(const QString &peerId, const QString &password, bool isSharedPassword,
        bool forceRelay, const std::optional<QString> &connToken, const QString &loginMethod);
    /// Counts one holder less; the last one closes the connection (without waiting for the
    /// close) and forgets it.
    void releaseConnection(const QString &peerId);
    /// Holders of the peer's connection; 0 when none.
    int getTerminalCount(const QString &peerId) const;
    /// A connection is kept for the peer and it is not closed.
    bool hasConnection(const QString &peerId) const;
    /// The kept connection, closed or not; null when none.
    FFI *getExistingConnection(const QString &peerId) const;

private:
    static QString registryTag(const QString &peerId);

    ModelContext &m_context;
    QHash<QString, QPointer<FFI>> m_connections;
    QHash<QString, int> m_refCounts;
};
