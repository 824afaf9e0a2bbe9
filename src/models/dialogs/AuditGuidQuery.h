/// Asks the account server for the audit GUID of a session's connection and hands it to the
/// core, so the end-of-connection note can be offered. Started by peer information, it runs
/// on its own: up to six attempts with short waits on the window's clock, ending at the first
/// GUID, at an answer that is not 200, or when the connection is replaced. Nothing reaches the
/// user; every outcome is a debug line. GUI thread.
#pragma once

#include <array>
#include <chrono>

#include <QFuture>
#include <QString>
#include <QUrl>

class FFI;
class FfiModel;

namespace auditguid {

inline constexpr int kAttempts = 6;
/// The wait after failed attempt 1 … 5; none follows the last.
inline constexpr std::array<std::chrono::seconds, kAttempts - 1> kWaits {std::chrono::seconds(1),
    std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(2),
    std::chrono::seconds(3)};
static_assert(kWaits.size() == kAttempts - 1, "one wait between each two attempts");

/// The "conn/active" audit request: base?id=…&session_id=…&conn_type=…, each value encoded.
/// Invalid when `base` is no http(s) address.
QUrl requestUrl(
    const QString &base, const QString &peerId, const QString &connSessionId, int connType);

/// The connection kind as the audit server counts it: 0 remote control, 1 file transfer,
/// 2 port forward or tunnel, 3 camera, 4 terminal; 0 without a session object.
int auditConnType(const FFI *session);

/// Runs the query for `model`'s session; finishes when it stopped (never fails).
QFuture<void> queryAuditGuid(FfiModel &model, const QString &peerId);

} // namespace auditguid
