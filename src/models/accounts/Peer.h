/// One remote device as the peer lists know it: a recent session, a favourite, a device found on
/// the local network, an address-book entry or a device of a group. A value; its JSON forms go
/// both ways, and every form is read back by fromJson (keys a form lacks read as empty).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct Peer {
    QString id;
    /// The stored password hash: a secret, never logged or cached.
    QString hash;
    QString password;
    /// The remote OS user.
    QString username;
    QString hostname;
    /// "Windows", "Linux", "Mac OS", "Android" and the like.
    QString platform;
    QString alias;
    QJsonArray tags;
    bool forceAlwaysRelay = false;
    QString rdpPort;
    QString rdpUsername;
    /// Kept by the lists from the core's online notices; never read or written.
    bool online = false;
    /// The user name of the account the device belongs to.
    QString loginName;
    QString deviceGroupName;
    QString note;
    std::optional<bool> sameServer;

    /// Throws JsonFormatError on a text field, "tags" or "same_server" of another type.
    /// "forceAlwaysRelay" is on only for the text "true"; a "note" that is no text reads empty.
    static Peer fromJson(const QJsonObject &json);

    /// Every field but the online flag; "forceAlwaysRelay" as the text "true" or "false".
    nlohmann::ordered_json toJson() const;
    /// The address book's form: "id", "username", "hostname", "platform", "alias", "tags",
    /// then "hash" only when `withHash` (the personal book's upload; never a cache).
    nlohmann::ordered_json toCustomJson(bool withHash) const;
    /// The group cache's form: "id", "username", "hostname", "platform", "loginName",
    /// "device_group_name".
    nlohmann::ordered_json toGroupCacheJson() const;

    bool operator==(const Peer &other) const = default;
};

/// `fresh` takes the place of `peers`; a peer of it whose id was online stays marked online.
void replaceKeepingOnline(QList<Peer> &peers, QList<Peer> fresh);
