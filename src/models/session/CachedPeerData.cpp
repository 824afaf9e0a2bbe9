/*
 * Turns the session facts into JSON text and back. toString() writes with ordered_json because
 * QJsonObject sorts its keys and would lose the fixed order. fromString() runs parse(), whose
 * helpers throw on a missing key or a wrong kind, and turns such an exception into an empty
 * result, so callers get complete data or none.
 */
#include "CachedPeerData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QJsonDocument>

#include "common/JsonText.h"
#include "common/Logging.h"

using namespace Qt::StringLiterals;
using ordered_json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

ordered_json orderedObject(const QJsonObject &object)
{
    // The two JSON libraries share no types, so the object crosses over as compact text. Its inner
    // keys keep QJsonObject's sorted order; only the outer seven are ordered by hand.
    return ordered_json::parse(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

QJsonValue required(const QJsonObject &json, QLatin1StringView key)
{
    // A key that is present with null passes here and fails at the caller's kind check.
    const auto it = json.constFind(key);
    if (it == json.constEnd())
        throw std::invalid_argument("missing \"" + std::string(key.data(), key.size()) + '"');
    return *it;
}

[[noreturn]] void wrongKind(QLatin1StringView key, const char *kind)
{
    throw std::invalid_argument('"' + std::string(key.data(), key.size()) + "\" is not " + kind);
}

QJsonObject objectAt(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = required(json, key);
    if (!value.isObject())
        wrongKind(key, "an object");
    return value.toObject();
}

bool boolAt(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = required(json, key);
    if (!value.isBool())
        wrongKind(key, "a boolean");
    return value.toBool();
}

// Reads the seven keys and ignores others. The first failed check throws, so a half-filled result
// never leaves this function.
CachedPeerData parse(const QString &text)
{
    const QJsonObject json = jsonObjectFromText(text);

    CachedPeerData data;
    data.updatePrivacyMode = objectAt(json, "updatePrivacyMode"_L1);
    data.peerInfo = objectAt(json, "peerInfo"_L1);
    data.lastCursorId = objectAt(json, "lastCursorId"_L1);
    const QJsonObject permissions = objectAt(json, "permissions"_L1);
    for (auto it = permissions.constBegin(); it != permissions.constEnd(); ++it) {
        // One bad entry rejects the whole text: {"a":true,"b":1} throws on "b" instead of dropping
        // it.
        if (!it->isBool())
            throw std::invalid_argument(
                "the permission \"" + utf8(it.key()) + "\" is not a boolean");
        data.permissions.insert(it.key(), it->toBool());
    }
    data.secure = boolAt(json, "secure"_L1);
    data.direct = boolAt(json, "direct"_L1);
    const QJsonValue streamType = required(json, "streamType"_L1);
    if (!streamType.isString())
        wrongKind("streamType"_L1, "a text");
    data.streamType = streamType.toString();
    return data;
}

} // namespace

QString CachedPeerData::toString() const
{
    // Starts as an object because a default ordered_json is null: without permissions the text
    // must hold {}, as objectAt() refuses null on reading.
    ordered_json permissionsJson = ordered_json::object();
    for (auto it = permissions.constBegin(); it != permissions.constEnd(); ++it)
        permissionsJson[utf8(it.key())] = it.value();
    ordered_json json = ordered_json::object();
    // The order of these assignments is the order of the keys in the text.
    json["updatePrivacyMode"] = orderedObject(updatePrivacyMode);
    json["peerInfo"] = orderedObject(peerInfo);
    json["lastCursorId"] = orderedObject(lastCursorId);
    json["permissions"] = std::move(permissionsJson);
    json["secure"] = secure;
    json["direct"] = direct;
    json["streamType"] = utf8(streamType);
    return QString::fromStdString(json.dump());
}

std::optional<CachedPeerData> CachedPeerData::fromString(const QString &text)
{
    try {
        return parse(text);
    } catch (const std::exception &error) {
        qCWarning(lcSession).noquote() << "Failed to parse CachedPeerData:" << error.what();
        return std::nullopt;
    }
}
