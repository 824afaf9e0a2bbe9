/*
 * Turns the account server's JSON into records and records back into JSON. The fromJson readers
 * take their fields through the recordfields helpers and throw JsonFormatError for shapes they
 * refuse; the writers build ordered_json, so keys come out in the order they are listed.
 * LoginResponse reads its user through UserPayload. A PeerPayload goes one step further: toPeer
 * builds the JSON layout that Peer::fromJson reads, with the platform worked out by platformOf.
 */
#include "AccountRecords.h"

#include <limits>

#include "common/Logging.h"
#include "models/accounts/OrderedJson.h"
#include "models/accounts/RecordFields.h"

using namespace Qt::StringLiterals;
using namespace recordfields;

namespace {

/// A user's "status" as a number: a JSON number, or a text holding one (some servers send
/// "0"); none for anything else.
std::optional<double> statusNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The enum's own values run 0, 1, 2 in declaration order, so a cast would write kUnverified as 2
// where the stored form needs -1.
int statusWireValue(UserStatus status)
{
    switch (status) {
    case UserStatus::kDisabled:
        return 0;
    case UserStatus::kUnverified:
        return -1;
    case UserStatus::kNormal:
        break;
    }
    return 1;
}

void putIfSet(nlohmann::ordered_json &json, const char *key, const std::optional<QString> &value)
{
    if (value)
        json[key] = jsonString(*value);
}

} // namespace

UserPayload UserPayload::fromJson(const QJsonObject &json)
{
    UserPayload user;
    user.name = text(json, "name");
    user.displayName = text(json, "display_name");
    user.avatar = text(json, "avatar");
    user.email = text(json, "email");
    checkText(json, "note");
    checkText(json, "verifier");
    const std::optional<double> status = statusNumber(json.value("status"_L1));
    // An empty optional equals no number, so a missing or unreadable status fails both tests and
    // keeps the default kNormal, as does a value such as 2.
    if (status == 0.0)
        user.status = UserStatus::kDisabled;
    else if (status == -1.0)
        user.status = UserStatus::kUnverified;
    const QJsonValue admin = json.value("is_admin"_L1);
    user.isAdmin = admin.isBool() && admin.toBool();
    return user;
}

// The email and the admin flag are not written, so a user read back through fromJson has an empty
// email and isAdmin false.
nlohmann::ordered_json UserPayload::toJson() const
{
    return {{"name", jsonString(name)}, {"display_name", jsonString(displayName)},
        {"avatar", jsonString(avatar)}, {"status", statusWireValue(status)}};
}

// Read back through fromJson, such a user has status kNormal whatever it was before, since the
// status is not written.
nlohmann::ordered_json UserPayload::toGroupCacheJson() const
{
    return {{"name", jsonString(name)}, {"display_name", jsonString(displayName)}};
}

nlohmann::ordered_json LoginRequest::toJson(const QString &deviceInfo) const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    putIfSet(json, "username", username);
    putIfSet(json, "password", password);
    json["id"] = jsonString(id);
    json["uuid"] = jsonString(uuid);
    json["autoLogin"] = autoLogin;
    json["type"] = jsonString(type);
    putIfSet(json, "verificationCode", verificationCode);
    putIfSet(json, "tfaCode", tfaCode);
    putIfSet(json, "secret", secret);
    // Parsed in order, so the object goes on as the core wrote it.
    nlohmann::ordered_json device
        = nlohmann::ordered_json::parse(deviceInfo.toStdString(), nullptr, false);
    // With exceptions turned off, parse answers a discarded value for bad JSON; that is no object
    // either, so one test covers both cases.
    if (!device.is_object()) {
        qCDebug(lcHttp).noquote() << u"Failed to decode get device info: "_s
                + (device.is_discarded() ? u"not JSON"_s : u"not a JSON object"_s);
        device = nlohmann::ordered_json::object();
    }
    json["deviceInfo"] = std::move(device);
    return json;
}

LoginResponse LoginResponse::fromJson(const QJsonObject &json)
{
    LoginResponse response;
    response.accessToken = optionalText(json, "access_token");
    response.type = optionalText(json, "type");
    response.tfaType = optionalText(json, "tfa_type");
    response.secret = optionalText(json, "secret");
    const QJsonValue user = json.value("user"_L1);
    if (user.isObject())
        response.user = UserPayload::fromJson(user.toObject());
    else if (!user.isUndefined() && !user.isNull())
        throw JsonFormatError("\"user\" is not an object");
    return response;
}

PeerPayload PeerPayload::fromJson(const QJsonObject &json)
{
    PeerPayload peer;
    peer.id = text(json, "id");
    peer.info = json.value("info"_L1).toObject(); // empty unless an object
    (void)integer(json, "status");
    checkText(json, "user");
    peer.userName = text(json, "user_name");
    peer.deviceGroupName = text(json, "device_group_name");
    peer.note = text(json, "note");
    return peer;
}

// loginName is the account's user name, while username comes from the device's info. A missing
// info username becomes an empty text; a missing device_name or an unknown platform becomes null.
Peer PeerPayload::toPeer() const
{
    const std::optional<QString> platform = platformOf(info.value("os"_L1));
    QJsonObject json {
        {u"id"_s, id},
        {u"loginName"_s, userName},
        {u"username"_s,
            info.value("username"_L1).isUndefined() ? QJsonValue(u""_s)
                                                    : info.value("username"_L1)},
        {u"platform"_s, platform ? QJsonValue(*platform) : QJsonValue()},
        {u"hostname"_s,
            info.value("device_name"_L1).isUndefined() ? QJsonValue()
                                                       : info.value("device_name"_L1)},
        {u"device_group_name"_s, deviceGroupName},
        {u"note"_s, note},
    };
    return Peer::fromJson(json);
}

std::optional<QString> PeerPayload::platformOf(const QJsonValue &os)
{
    if (os.isUndefined() || os.isNull())
        return std::nullopt;
    const QString text = anyText(os);
    // The separator is required: "linux" alone has one part and names no platform.
    const QStringList parts = text.split(u" / "_s);
    if (parts.size() < 2)
        return std::nullopt;
    static const std::pair<QLatin1StringView, QString> kPlatforms[] = {
        {"windows"_L1, u"Windows"_s},
        {"linux"_L1, u"Linux"_s},
        {"macos"_L1, u"Mac OS"_s},
        {"android"_L1, u"Android"_s},
    };
    const QString first = parts.first().toLower();
    for (const auto &[word, platform] : kPlatforms) {
        if (first == word)
            return platform;
    }
    // Searches the whole text for names not in the table: "Ubuntu Linux / 22.04" has the first
    // part "ubuntu linux", which matches no word, and still gives Linux.
    if (text.toLower().contains("linux"_L1))
        return u"Linux"_s;
    return std::nullopt;
}

DeviceGroupPayload DeviceGroupPayload::fromJson(const QJsonObject &json)
{
    return {text(json, "name")};
}

nlohmann::ordered_json DeviceGroupPayload::toGroupCacheJson() const
{
    return {{"name", jsonString(name)}};
}

AbProfile AbProfile::fromJson(const QJsonObject &json)
{
    AbProfile profile;
    profile.guid = text(json, "guid");
    profile.name = text(json, "name");
    profile.owner = text(json, "owner");
    checkText(json, "note");
    profile.info = json.value("info"_L1);
    const std::optional<qint64> rule = integer(json, "rule");
    // Checked before narrowing: 4294967297 cast to a 32-bit int would become 1, which is the read
    // rule.
    if (rule
        && (*rule < std::numeric_limits<int>::min() || *rule > std::numeric_limits<int>::max()))
        throw JsonFormatError("\"rule\" is out of range");
    profile.rule = int(rule.value_or(0));
    return profile;
}

AbTag AbTag::fromJson(const QJsonObject &json)
{
    AbTag tag;
    tag.name = text(json, "name");
    // Kept in 64 bits because an opaque ARGB colour such as 4278190080 (0xFF000000) does not fit a
    // 32-bit int.
    const std::optional<qint64> color = integer(json, "color");
    if (!color)
        throw JsonFormatError("\"color\" is missing");
    tag.color = *color;
    return tag;
}

// The base class is built before the members, so the message is formatted while error is still
// whole, and only then is error moved into m_error.
RequestException::RequestException(int statusCode, QString error)
    : std::runtime_error(
        u"RequestException, statusCode: %1, error: %2"_s.arg(statusCode).arg(error).toStdString())
    , m_statusCode(statusCode)
    , m_error(std::move(error))
{
}
