/// The records that travel to and from the account server. Readers are tolerant where the
/// server may leave a key out (a missing or null text reads as empty) and strict about types: a
/// value of the wrong JSON type throws JsonFormatError, which the caller catches and reports.
/// Writers keep their keys in the order given here (the server and the stored forms rely on it).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "models/accounts/Peer.h"
#include "models/accounts/RecordFields.h"

enum class UserStatus { kDisabled, kNormal, kUnverified };

/// A user of the account server.
struct UserPayload {
    QString name;
    QString displayName;
    QString avatar;
    QString email;
    UserStatus status = UserStatus::kNormal;
    bool isAdmin = false;

    /// "status" 0 is disabled and -1 unverified, also when sent as a numeric text ("0"); any
    /// other value, or none, is normal. "is_admin" counts only as the JSON boolean true.
    static UserPayload fromJson(const QJsonObject &json);
    /// The stored form: "name", "display_name", "avatar", "status" (0, 1 or -1).
    nlohmann::ordered_json toJson() const;
    /// The group cache's form: "name", "display_name".
    nlohmann::ordered_json toGroupCacheJson() const;
};

/// The body of a login.
struct LoginRequest {
    std::optional<QString> username;
    std::optional<QString> password;
    QString id;
    QString uuid;
    bool autoLogin = true;
    /// "account" (user name and password) or "email_code" (a verification code).
    QString type;
    std::optional<QString> verificationCode;
    std::optional<QString> tfaCode;
    std::optional<QString> secret;

    /// The keys in their order, those not set left out; "deviceInfo" is the object the core's
    /// `deviceInfo` text holds, an empty object when it holds none.
    nlohmann::ordered_json toJson(const QString &deviceInfo) const;
};

/// The answer of a login, and the auth body of a sign-in through a provider.
struct LoginResponse {
    std::optional<QString> accessToken;
    /// "access_token" or "email_check".
    std::optional<QString> type;
    /// "email_check" or "tfa_check".
    std::optional<QString> tfaType;
    std::optional<QString> secret;
    std::optional<UserPayload> user;

    static LoginResponse fromJson(const QJsonObject &json);
};

/// A device the account can reach.
struct PeerPayload {
    QString id;
    QJsonObject info;
    QString userName;
    QString deviceGroupName;
    QString note;

    static PeerPayload fromJson(const QJsonObject &json);
    /// The peer record of the lists, read back through Peer::fromJson.
    Peer toPeer() const;
    /// The platform word of an info "os" text ("windows / 10" gives "Windows"); none when it
    /// names none.
    static std::optional<QString> platformOf(const QJsonValue &os);
};

struct DeviceGroupPayload {
    QString name;

    static DeviceGroupPayload fromJson(const QJsonObject &json);
    nlohmann::ordered_json toGroupCacheJson() const;
};

/// An address book the account may use.
struct AbProfile {
    QString guid;
    QString name;
    QString owner;
    QJsonValue info;
    /// 1 read, 2 read and write, 3 full control; 0 when not given.
    int rule = 0;

    static AbProfile fromJson(const QJsonObject &json);
};

/// A tag of an address book; its colour is required.
struct AbTag {
    QString name;
    qint64 color = 0;

    static AbTag fromJson(const QJsonObject &json);
};

/// A refused request: its status (0 when the server answered 200 with an error) and the
/// server's error text.
class RequestException : public std::runtime_error
{
public:
    RequestException(int statusCode, QString error);

    int statusCode() const { return m_statusCode; }
    const QString &error() const { return m_error; }

private:
    int m_statusCode;
    QString m_error;
};
