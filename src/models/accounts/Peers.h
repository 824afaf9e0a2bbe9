/// An observable list of peers, reloaded by a named app-wide event of the core and kept up to
/// date by its online notices ("callback_query_onlines"). The window's models hold the recent,
/// favourite and discovered lists; the address-book and group models make one each over their
/// own peers (a supplier). Handlers are registered per window under the list's name, and the
/// first list of a name keeps them. GUI thread.
#pragma once

#include <functional>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "models/accounts/Peer.h"

class ModelContext;

class Peers : public QObject
{
    Q_OBJECT

public:
    /// What the last change was.
    enum class UpdateEvent { load, online };
    Q_ENUM(UpdateEvent)

    /// The owner's own list, which a reload shows as it is (the online flags the list sets land
    /// on the owner's peers); none for an empty list.
    using Supplier = std::function<QList<Peer> *()>;

    /// `loadEvent` reloads the list ("load_recent_peers", …); `name` is the handler name under
    /// which both handlers are registered ("recent peer", …).
    Peers(ModelContext &context, QString loadEvent, QString name, QObject *parent,
        Supplier supplier = {});

    const QString &loadEvent() const { return m_loadEvent; }
    const QString &name() const { return m_name; }
    const QList<Peer> &peers() const { return *m_peers; }
    /// The ids of the last load event.
    const QStringList &ids() const { return m_ids; }
    UpdateEvent lastEvent() const { return m_lastEvent; }

    /// The peers a load event's "peers" text holds (the full JSON form); an unreadable text
    /// gives none, with a debug line.
    static QList<Peer> decodePeers(const QString &text);

Q_SIGNALS:
    /// After every reload, and after an online notice that changed at least one peer.
    void changed();

private:
    void updatePeers(const QJsonObject &event);
    void updateOnlineState(const QJsonObject &event);
    void rememberOnline();

    QString m_loadEvent;
    QString m_name;
    Supplier m_supplier;
    QList<Peer> m_own;
    QList<Peer> *m_peers = &m_own;
    /// The online flags by id as the list last showed them: an owner may have replaced its
    /// peers by the time their load event arrives.
    QHash<QString, bool> m_wasOnline;
    QStringList m_ids;
    UpdateEvent m_lastEvent = UpdateEvent::load;
};
