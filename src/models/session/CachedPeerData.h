/// The session facts a window hands to another window when one of its session tabs moves there
/// or one of its monitors opens there: what the peer reported, the last cursor, the permissions
/// and the kind of connection. Travels as a JSON text with seven keys in a fixed order.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QMap>
#include <QString>

struct CachedPeerData {
    /// Permission name -> granted.
    using Permissions = QMap<QString, bool>;

    /// Nothing writes it in this build; always an object.
    QJsonObject updatePrivacyMode;
    /// The last "peer_info" without its "resolutions", kept current by later display and
    /// platform reports.
    QJsonObject peerInfo;
    /// The last "cursor_id" event, or {"id": …} of the last cursor image.
    QJsonObject lastCursorId;
    /// The session's permission map itself (SessionPermissions reads this one).
    Permissions permissions;
    bool secure = false;
    bool direct = false;
    QString streamType;

    /// {"updatePrivacyMode", "peerInfo", "lastCursorId", "permissions", "secure", "direct",
    /// "streamType"}, in that order, compact.
    QString toString() const;
    /// Every key must be there with its kind (objects, an object of booleans for "permissions",
    /// booleans, a text). Anything else yields nothing and is logged.
    static std::optional<CachedPeerData> fromString(const QString &text);

    bool operator==(const CachedPeerData &) const = default;
};
