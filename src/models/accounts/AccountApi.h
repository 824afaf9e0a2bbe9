/// The account server's endpoints and the pieces every request to it shares. Each path is
/// appended as text to the API server the core names at the moment of the request.
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QUrl>

#include "models/accounts/HttpHelper.h"

class AppOptions;

namespace accountapi {

using namespace Qt::StringLiterals;

inline constexpr QLatin1StringView kLogin = "/api/login"_L1;
inline constexpr QLatin1StringView kLogout = "/api/logout"_L1;
inline constexpr QLatin1StringView kCurrentUser = "/api/currentUser"_L1;
inline constexpr QLatin1StringView kLoginOptions = "/api/login-options"_L1;
inline constexpr QLatin1StringView kAbPersonal = "/api/ab/personal"_L1;
inline constexpr QLatin1StringView kAbSettings = "/api/ab/settings"_L1;
inline constexpr QLatin1StringView kAbSharedProfiles = "/api/ab/shared/profiles"_L1;
inline constexpr QLatin1StringView kAbPeers = "/api/ab/peers"_L1;
/// Followed by the book's guid.
inline constexpr QLatin1StringView kAbTags = "/api/ab/tags/"_L1;
/// Followed by the book's guid.
inline constexpr QLatin1StringView kAbPeerUpdate = "/api/ab/peer/update/"_L1;
/// The legacy address book (GET and POST).
inline constexpr QLatin1StringView kAb = "/api/ab"_L1;
inline constexpr QLatin1StringView kDeviceGroups = "/api/device-group/accessible"_L1;
inline constexpr QLatin1StringView kUsers = "/api/users"_L1;
inline constexpr QLatin1StringView kPeers = "/api/peers"_L1;

/// The API server followed by `path`.
QUrl apiUrl(const QString &apiServer, QLatin1StringView path);

/// {"Authorization": "Bearer " + the stored access token}, with "Content-Type":
/// "application/json" added when asked.
HttpHeaders bearerHeaders(AppOptions &options, bool withContentType);

/// {"id": this machine's ID, "uuid": its UUID}, the body of the current-user and logout
/// requests.
QString machineBody(const QString &id, const QString &uuid);

} // namespace accountapi
