/// What the peer of a session lets the local user do: a permission the peer has not reported
/// as false counts as granted. Kept in the session's cached data, so a tab that moves to another
/// window takes it along; losing the keyboard turns relative mouse mode off. Owned by the
/// session's FfiModel, whose `changed` tells of every change. GUI thread.
#pragma once

#include <QObject>
#include <QString>

#include "models/session/CachedPeerData.h"

class FfiModel;
class QJsonObject;

class SessionPermissions : public QObject
{
    Q_OBJECT

public:
    using Permissions = CachedPeerData::Permissions;

    explicit SessionPermissions(FfiModel &model);

    /// Every permission the peer reported.
    const Permissions &all() const;
    /// Whether the peer granted `name`: true unless it reported that name as false.
    bool has(const QString &name) const { return all().value(name, true); }
    /// True unless the peer took the keyboard (control) permission away.
    bool keyboard() const { return has(QStringLiteral("keyboard")); }

    /// Empties the map: every permission counts as granted again.
    void clear();
    /// Replaces the map's entries with `permissions`.
    void set(const Permissions &permissions);
    /// A "permission" event: takes over the known permissions it names ("true" grants).
    void update(const QJsonObject &event, const QString &peerId);

private:
    Permissions &map();

    FfiModel &m_model;
};
