/*
 * Keeps a list of peers in step with two core events: one replaces the list, the other flips
 * online flags. The list is reached through a pointer, either to this object's own storage or to a
 * list the supplier owns. A reload asks the supplier again, while an online notice uses the
 * pointer as last set, so a supplied list has to stay alive until then.
 */
#include "Peers.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// The ids of a comma-separated text; an empty text names none.
QStringList idsOf(const QJsonValue &value)
{
    // A missing key or a value that is no text reads as empty, so it names no ids either.
    return value.toString().split(u',', Qt::SkipEmptyParts);
}

} // namespace

Peers::Peers(
    ModelContext &context, QString loadEvent, QString name, QObject *parent, Supplier supplier)
    : QObject(parent)
    , m_loadEvent(std::move(loadEvent))
    , m_name(std::move(name))
    , m_supplier(std::move(supplier))
{
    // A supplied list is shown at once, before the first load event.
    if (m_supplier) {
        if (QList<Peer> *owned = m_supplier())
            m_peers = owned;
    }
    PlatformFFI &ffi = context.platformFFI();
    // A guarded pointer, as an event may arrive after the list is destroyed; it is then null and
    // the event is answered without effect.
    const QPointer<Peers> self(this);
    ffi.registerEventHandler(u"callback_query_onlines"_s, m_name, [self](const QJsonObject &event) {
        if (self)
            self->updateOnlineState(event);
        return async::done();
    });
    ffi.registerEventHandler(m_loadEvent, m_name, [self](const QJsonObject &event) {
        if (self)
            self->updatePeers(event);
        return async::done();
    });
}

QList<Peer> Peers::decodePeers(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A parse error, a wrong shape and a peer that fromJson rejects all end in the same catch, so
    // one bad element discards the whole list.
    try {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw std::runtime_error(error.errorString().toStdString());
        if (!document.isArray())
            throw std::runtime_error("not a list");
        QList<Peer> peers;
        for (const QJsonValue &element : document.array()) {
            if (!element.isObject())
                throw std::runtime_error("an element is not an object");
            peers.append(Peer::fromJson(element.toObject()));
        }
        return peers;
    } catch (const std::exception &error) {
        qCDebug(lcApp).noquote() << u"peers(): "_s + QString::fromUtf8(error.what());
        return {};
    }
}

void Peers::updatePeers(const QJsonObject &event)
{
    QList<Peer> *owned = m_supplier ? m_supplier() : nullptr;
    if (owned) {
        m_peers = owned;
    } else {
        // With a supplier the event's "peers" text is not read, even when the supplier returns
        // null; the list is then empty.
        m_own = m_supplier ? QList<Peer>() : decodePeers(event.value("peers"_L1).toString());
        m_peers = &m_own;
    }
    m_ids = event.contains("ids"_L1) ? event.value("ids"_L1).toString().split(u',') : QStringList();
    // Flags that came with the peers are overwritten from memory; an id not remembered starts
    // offline.
    for (Peer &peer : *m_peers)
        peer.online = m_wasOnline.value(peer.id, false);
    rememberOnline();
    m_lastEvent = UpdateEvent::load;
    Q_EMIT changed();
}

void Peers::updateOnlineState(const QJsonObject &event)
{
    int changes = 0;
    const auto mark = [&](const QStringList &ids, bool online) {
        for (const QString &id : ids) {
            for (Peer &peer : *m_peers) {
                if (peer.id == id && peer.online != online) {
                    peer.online = online;
                    ++changes;
                }
            }
        }
    };
    // Offline ids are applied last, so an id named in both texts ends up offline.
    mark(idsOf(event.value("onlines"_L1)), true);
    mark(idsOf(event.value("offlines"_L1)), false);
    if (changes == 0)
        return;
    rememberOnline();
    m_lastEvent = UpdateEvent::online;
    Q_EMIT changed();
}

void Peers::rememberOnline()
{
    // Cleared first, so a peer that is gone from the list is forgotten and starts offline if it
    // returns later.
    m_wasOnline.clear();
    for (const Peer &peer : std::as_const(*m_peers))
        m_wasOnline.insert(peer.id, peer.online);
}
