// The clients of the incoming-connection model: reloading them, the core's events about them,
// and the local user's answers.

#include <QJsonArray>
#include <QJsonDocument>

#include "QuorvaneCmOps.h"
#include "ServerModel.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/window/DesktopTabController.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// The client record an event carries as text under "client"; a broken one is logged after
/// `failure`.
std::optional<Client> clientOf(const QJsonObject &event, const QString &failure)
{
    // The record is JSON text inside the JSON event, so it needs a second parse. The error text
    // that parse fills in is appended to `failure`.
    QString error;
    auto client = Client::fromJsonText(event.value("client"_L1).toString(), &error);
    if (!client)
        qCDebug(lcCm).noquote() << failure + error;
    return client;
}

} // namespace

// Asks the core for its whole client list as JSON text and rebuilds m_clients and the tabs from
// it. Text that is not a JSON array is logged and leaves both as they were; a broken element is
// logged and skipped, so it does not cost the others their place.
QFuture<void> ServerModel::updateClientState()
{
    return async::then(
        m_context.platformFFI().cmOps().cmGetClientsState(), this, [this](const QString &text) {
            QJsonParseError error;
            const QJsonDocument list = QJsonDocument::fromJson(text.toUtf8(), &error);
            if (!list.isArray()) {
                // Text such as {} parses without an error and is still no list, so the parser has
                // no message for it and one is supplied here.
                const QString why = error.error != QJsonParseError::NoError ? error.errorString()
                                                                            : u"not a list"_s;
                qCDebug(lcCm).noquote()
                    << u"Failed to decode clientsJson: '"_s + text.left(256) + u"', error "_s + why;
                return;
            }
            const qsizetype before = m_clients.size();
            // Both lists are emptied together and refilled in the same order, because
            // removeClientAt() and jumpTo() use one index for both.
            m_clients.clear();
            m_tabController->clear();
            for (const QJsonValue &element : list.array()) {
                // Stands as the reason when the element is no object, since Client::fromJson() is
                // then not run.
                QString why = u"not a JSON object"_s;
                const auto client = element.isObject() ? Client::fromJson(element.toObject(), &why)
                                                       : std::nullopt;
                if (!client) {
                    // A QJsonDocument holds only an object or an array at its top, so the element
                    // is wrapped in an array to be printed and the two brackets are cut off again:
                    // 5 becomes [5], then 5.
                    const QString shown = QString::fromUtf8(
                        QJsonDocument(QJsonArray {element}).toJson(QJsonDocument::Compact));
                    qCDebug(lcCm).noquote() << u"Failed to decode clientJson '"_s
                            + shown.mid(1).chopped(1) + u"', error "_s + why;
                    continue;
                }
                m_clients.append(*client);
                addTab(*client);
            }
            if (isCmWindow()) {
                if (m_clients.isEmpty())
                    call(m_hooks.hideCmWindow);
                else if (!m_hideCm)
                    call(m_hooks.showCmWindow);
            }
            if (m_clients.size() != before)
                Q_EMIT changed();
        });
}

// Adds the client's tab, keyed by its connection id, asks for the window to come forward and, for
// an accepted client, starts the countdown to minimising it. The caller keeps m_clients in step;
// this method does not touch it.
void ServerModel::addTab(const Client &client)
{
    TabInfo tab;
    tab.key = QString::number(client.id);
    tab.label = client.name;
    tab.closable = false;
    tab.onTap = [] {};
    m_tabController->add(std::move(tab));
    // m_hideCm is read when the deferred call runs, not now, so a change in between counts.
    later([this] {
        if (!m_hideCm)
            call(m_hooks.bringToFront);
    });
    if (client.authorized) {
        // Dropping the previous timer first leaves at most one pending, and each accepted client
        // starts the full delay again.
        cancelCmHiddenTimer();
        m_cmHiddenTimer = new Timer(m_context.clock(), this);
        m_cmHiddenTimer->setSingleShot(true);
        connect(m_cmHiddenTimer, &Timer::timeout, this, [this] {
            if (!m_hideCm)
                call(m_hooks.minimizeWindow);
            // Runs inside the timer's own timeout signal, which is why cancelCmHiddenTimer() uses
            // deleteLater() and not delete.
            cancelCmHiddenTimer();
        });
        m_cmHiddenTimer->start(kCmHideDelay);
    }
    if (m_hooks.updateChatConnId)
        m_hooks.updateChatConnId(client.peerId, client.id);
}

void ServerModel::cancelCmHiddenTimer()
{
    if (!m_cmHiddenTimer)
        return;
    m_cmHiddenTimer->stop();
    m_cmHiddenTimer->deleteLater();
    m_cmHiddenTimer = nullptr;
}

// The position of the connection in m_clients, or -1. It holds only until the list next changes,
// so look it up again after waiting for the core.
int ServerModel::indexOfClient(int id) const
{
    for (qsizetype i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].id == id)
            return int(i);
    }
    return -1;
}

// Finds an entry of the same peer that has ended but is still listed. With id 3 ended and the peer
// back as id 7, exceptId 7 keeps the new entry out and the index of id 3 is returned; -1 when
// there is none.
int ServerModel::indexOfEndedClient(const QString &peerId, int exceptId) const
{
    for (qsizetype i = 0; i < m_clients.size(); ++i) {
        const Client &c = m_clients[i];
        if (c.disconnected && c.peerId == peerId && c.id != exceptId)
            return int(i);
    }
    return -1;
}

// Removes the client and its tab as one step. Later entries move down by one, so indexes taken
// before are stale afterwards.
void ServerModel::removeClientAt(int index)
{
    // The tab at the same index describes the same client.
    m_clients.removeAt(index);
    m_tabController->remove(index);
}

// Handles both a pending request and an accepted connection. A new id is appended; a pending entry
// whose client is now accepted is upgraded in place; in the remaining cases only the privacy mode
// is taken over and no tab is added.
QFuture<void> ServerModel::addConnection(const QJsonObject &event)
{
    const auto client = clientOf(event, u"Failed to call loginRequest,error:"_s);
    if (!client)
        return async::done();
    const int known = indexOfClient(client->id);
    if (client->authorized) {
        // The client is accepted, so the dialog asking about it has no more use.
        if (m_hooks.dismissDialog)
            m_hooks.dismissDialog(getLoginDialogTag(client->id));
        if (known < 0) {
            m_clients.append(*client);
        } else if (m_clients[known].authorized) {
            m_clients[known].privacyMode = client->privacyMode;
            Q_EMIT changed();
            return async::done();
        } else {
            // The pending entry keeps its place (and its unread count); it is now accepted.
            m_clients[known].authorized = true;
            m_clients[known].privacyMode = client->privacyMode;
        }
    } else {
        if (known >= 0) {
            m_clients[known].privacyMode = client->privacyMode;
            Q_EMIT changed();
            return async::done();
        }
        m_clients.append(*client);
    }
    // A client that just went from pending to accepted gets here too; its record now says
    // authorized, so addTab() starts the minimise countdown.
    addTab(*client);
    // A peer that reconnects replaces its ended entry.
    if (const int ended = indexOfEndedClient(client->peerId, client->id); ended >= 0)
        removeClientAt(ended);
    if (isCmWindow() && !m_hideCm)
        call(m_hooks.showCmWindow);
    Q_EMIT changed();
    return async::done();
}

// Handles the end of a connection. With "close" the client and its tab go; without it the entry
// stays, marked disconnected, until addConnection() sees the peer return and replaces it.
QFuture<void> ServerModel::onClientRemove(const QJsonObject &event)
{
    bool ok = false;
    // The id arrives as text. Text that is not a whole number is logged, cut to 32 characters, and
    // changes nothing.
    const QString idText = event.value("id"_L1).toString();
    const int id = idText.toInt(&ok);
    if (!ok) {
        qCDebug(lcCm).noquote() << u"onClientRemove failed,error:"_s
                + u"not a connection id: '%1'"_s.arg(idText.left(32));
        return async::done();
    }
    // The flag is text as well: only exactly "true" closes, while a missing value keeps the entry.
    const bool close = event.value("close"_L1).toString() == "true"_L1;
    if (const int index = indexOfClient(id); index >= 0) {
        if (close)
            removeClientAt(index);
        else
            m_clients[index].disconnected = true;
        if (m_hooks.dismissDialog)
            m_hooks.dismissDialog(getLoginDialogTag(id));
    }
    // Ended entries still count as clients, so the window stays while one is listed.
    if (isCmWindow() && m_clients.isEmpty())
        call(m_hooks.hideCmWindow);
    Q_EMIT changed();
    return async::done();
}

QFuture<void> ServerModel::updateVoiceCallState(const QJsonObject &event)
{
    const auto client = clientOf(event, u"updateVoiceCallState failed: "_s);
    if (!client)
        return async::done();
    // Only the two call flags are copied from the event's record; the rest of the entry, such as
    // its unread count, stays. An unknown id alters no entry.
    if (const int index = indexOfClient(client->id); index >= 0) {
        m_clients[index].inVoiceCall = client->inVoiceCall;
        m_clients[index].incomingVoiceCall = client->incomingVoiceCall;
        if (client->incomingVoiceCall)
            later([this] { call(m_hooks.bringToFront); });
    }
    Q_EMIT changed();
    return async::done();
}

// Works by position, which relies on tabs and clients having the same order.
void ServerModel::jumpTo(int id)
{
    m_tabController->jumpTo(indexOfClient(id));
}

void ServerModel::setUnreadCount(int id, int count)
{
    const int index = indexOfClient(id);
    // An unknown client or an unchanged count returns early, so views are not told about a change
    // that did not happen.
    if (index < 0 || m_clients[index].unreadChatMessageCount == count)
        return;
    m_clients[index].unreadChatMessageCount = count;
    Q_EMIT changed();
}

// Starts closing every listed connection without waiting between them. The lists are cleared only
// once the combined future has finished, so the clients stay visible until then.
QFuture<void> ServerModel::closeAll()
{
    QList<QFuture<void>> closing;
    for (const Client &client : std::as_const(m_clients)) {
        closing.append(async::whenFinished(
            m_context.platformFFI().cmOps().cmCloseConnection(client.id), this));
    }
    return async::then(async::whenAll(this, closing), this, [this] {
        m_clients.clear();
        m_tabController->clear();
        Q_EMIT changed();
    });
}
