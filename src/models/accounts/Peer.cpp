/*
 * Writes a peer in three JSON forms, reads one back, and swaps a peer list for a newer one.
 * Reading goes through the shared field readers, which throw on a wrong type, so one bad text
 * field rejects the whole record. The online flag is in no JSON form, which is why the list swap
 * carries it over by id.
 */
#include "Peer.h"

#include <QSet>

#include "models/accounts/AccountRecords.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/RecordFields.h"

using namespace Qt::StringLiterals;
using namespace recordfields;

Peer Peer::fromJson(const QJsonObject &json)
{
    Peer peer;
    peer.id = text(json, "id");
    peer.hash = text(json, "hash");
    peer.password = text(json, "password");
    peer.username = text(json, "username");
    peer.hostname = text(json, "hostname");
    peer.platform = text(json, "platform");
    peer.alias = text(json, "alias");
    peer.tags = list(json, "tags");
    // Compared as a text: a JSON true and a missing key both give false, and neither throws.
    peer.forceAlwaysRelay = json.value("forceAlwaysRelay"_L1) == QJsonValue(u"true"_s);
    peer.rdpPort = text(json, "rdpPort");
    peer.rdpUsername = text(json, "rdpUsername");
    peer.loginName = text(json, "loginName");
    peer.deviceGroupName = text(json, "device_group_name");
    // Read without the shared text reader, so a number here gives an empty note where another
    // field would throw.
    const QJsonValue note = json.value("note"_L1);
    peer.note = note.isString() ? note.toString() : QString();
    peer.sameServer = boolean(json, "same_server");
    return peer;
}

nlohmann::ordered_json Peer::toJson() const
{
    // Each inner pair starts with a string, which makes the library build an object from the list;
    // its keys keep the order written here.
    return {
        {"id", jsonString(id)},
        {"hash", jsonString(hash)},
        {"password", jsonString(password)},
        {"username", jsonString(username)},
        {"hostname", jsonString(hostname)},
        {"platform", jsonString(platform)},
        {"alias", jsonString(alias)},
        {"tags", toOrderedJson(tags)},
        {"forceAlwaysRelay", forceAlwaysRelay ? "true" : "false"},
        {"rdpPort", jsonString(rdpPort)},
        {"rdpUsername", jsonString(rdpUsername)},
        {"loginName", jsonString(loginName)},
        {"device_group_name", jsonString(deviceGroupName)},
        {"note", jsonString(note)},
        {"same_server", sameServer ? nlohmann::ordered_json(*sameServer) : nullptr},
    };
}

nlohmann::ordered_json Peer::toCustomJson(bool withHash) const
{
    nlohmann::ordered_json json = {
        {"id", jsonString(id)},
        {"username", jsonString(username)},
        {"hostname", jsonString(hostname)},
        {"platform", jsonString(platform)},
        {"alias", jsonString(alias)},
        {"tags", toOrderedJson(tags)},
    };
    if (withHash)
        json["hash"] = jsonString(hash);
    return json;
}

nlohmann::ordered_json Peer::toGroupCacheJson() const
{
    return {
        {"id", jsonString(id)},
        {"username", jsonString(username)},
        {"hostname", jsonString(hostname)},
        {"platform", jsonString(platform)},
        {"loginName", jsonString(loginName)},
        {"device_group_name", jsonString(deviceGroupName)},
    };
}

void replaceKeepingOnline(QList<Peer> &peers, QList<Peer> fresh)
{
    // Collected before the swap, while the old flags still exist. If A was online and B was not, a
    // fresh list of A, B and C leaves A alone online.
    QSet<QString> online;
    for (const Peer &peer : std::as_const(peers)) {
        if (peer.online)
            online.insert(peer.id);
    }
    for (Peer &peer : fresh)
        peer.online = online.contains(peer.id);
    peers = std::move(fresh);
}
