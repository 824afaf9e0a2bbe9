/*
 * Keeps at most one FFI session per peer id in m_connections, with its holder count beside it in
 * m_refCounts; entries are added to and removed from both maps together. getConnection either
 * raises the count of a connection that is not closed or starts a new one with a count of 1. Every
 * such call needs a matching releaseConnection, and the last release empties both maps before the
 * asynchronous close has ended. Until then the connection can also be found in the window's
 * registry under a per-peer tag.
 */
#include "TerminalConnectionManager.h"

#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/terminal/TerminalLogging.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

void logConnections(const QString &line)
{
    qCDebug(lcTerminal).noquote() << "[TerminalConnectionManager]"_L1 << line;
}

} // namespace

TerminalConnectionManager::TerminalConnectionManager(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

TerminalConnectionManager::~TerminalConnectionManager() = default;

TerminalConnectionManager &TerminalConnectionManager::of(ModelContext &context)
{
    // The lookup comes first so that a window keeps a single manager; a new one becomes a child of
    // the context, which deletes it.
    if (auto *manager = context.registry().find<TerminalConnectionManager>())
        return *manager;
    auto *manager = new TerminalConnectionManager(context, &context);
    context.registry().put(manager);
    return *manager;
}

QString TerminalConnectionManager::registryTag(const QString &peerId)
{
    // Peer id 123 gives "terminal_123". The put in getConnection and the remove in
    // releaseConnection must build the same tag, or the registry would keep an entry for a
    // released connection.
    return "terminal_"_L1 + peerId;
}

FFI &TerminalConnectionManager::getConnection(const QString &peerId, const QString &password,
    bool isSharedPassword, bool forceRelay, const std::optional<QString> &connToken,
    const QString &loginMethod)
{
    // value() is null for an unknown peer and also for an FFI that was destroyed elsewhere, so
    // both lead to a new connection, as a closed one does.
    if (FFI *existing = m_connections.value(peerId); existing && !existing->isClosed()) {
        const int count = m_refCounts.value(peerId) + 1;
        m_refCounts.insert(peerId, count);
        logConnections(u"Reusing existing connection for peer %1. Reference count: %2"_s.arg(
            peerId, QString::number(count)));
        return *existing;
    }

    logConnections(u"Creating new terminal connection for peer "_s + peerId);
    if (FFI *closed = m_connections.value(peerId))
        closed->deleteLater(); // replaced; its holders only see it go
    auto *ffi = new FFI(m_context, std::nullopt, this);
    SessionStart start;
    start.kind = WindowType::Terminal;
    start.peerId = peerId;
    start.password = password;
    start.isSharedPassword = isSharedPassword;
    start.forceRelay = forceRelay;
    start.connToken = connToken;
    start.loginMethod = loginMethod;
    ffi->start(start);
    m_connections.insert(peerId, ffi);
    m_refCounts.insert(peerId, 1);
    m_context.registry().put(ffi, registryTag(peerId));
    logConnections(
        u"New connection created. Total connections: "_s + QString::number(m_connections.size()));
    return *ffi;
}

void TerminalConnectionManager::releaseConnection(const QString &peerId)
{
    // An unknown peer reads as 0 here and returns at the contains test below, so a surplus release
    // changes nothing.
    const int count = m_refCounts.value(peerId);
    logConnections(u"Releasing connection for peer %1. Current ref count: %2"_s.arg(
        peerId, QString::number(count)));
    if (count > 1) {
        m_refCounts.insert(peerId, count - 1);
        logConnections(u"Connection still in use. New ref count: "_s + QString::number(count - 1));
        return;
    }
    if (!m_connections.contains(peerId))
        return;
    logConnections(u"Closing connection for peer %1 (last reference)"_s.arg(peerId));
    // The QPointer turns null if the FFI is destroyed, even while the close is running, which is
    // why the callback tests it again before deleting.
    const QPointer<FFI> ffi = m_connections.take(peerId);
    m_refCounts.remove(peerId);
    m_context.registry().remove<FFI>(registryTag(peerId));
    if (!ffi)
        return;
    // The maps are clear at once: a page made now for the peer gets a new connection while
    // this one is still closing.
    async::onFinished(ffi->close(), this, [ffi](const QFuture<void> &) {
        if (ffi)
            ffi->deleteLater();
    });
}

int TerminalConnectionManager::getTerminalCount(const QString &peerId) const
{
    return m_refCounts.value(peerId);
}

bool TerminalConnectionManager::hasConnection(const QString &peerId) const
{
    const FFI *ffi = m_connections.value(peerId);
    return ffi && !ffi->isClosed();
}

FFI *TerminalConnectionManager::getExistingConnection(const QString &peerId) const
{
    return m_connections.value(peerId);
}
