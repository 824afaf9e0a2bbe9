/// The window arguments a session window receives, as its start argument or with a call that
/// opens a session: a JSON object text whose keys keep their order.
#pragma once

#include <optional>

#include <QList>
#include <QRectF>
#include <QString>

#include "common/WindowKinds.h"

/// What a request to open a session carries besides the peer id.
struct SessionRequest {
    std::optional<QString> password;
    bool forceRelay = false;
    QString loginMethod;
    std::optional<bool> isSharedPassword;
    std::optional<QString> switchUuid; ///< remote desktop only
    std::optional<QString> connToken; ///< file transfer, camera, port forward and terminal
    std::optional<bool> isRDP; ///< port forward only
};

namespace windowargs {

/// "type", "id", "password", "forceRelay", then, when present, "switch_uuid", "isRDP",
/// "isSharedPassword", "connToken", and "loginMethod" when not empty.
QString newSession(WindowType kind, const QString &peerId, const SessionRequest &request);
/// "type" 5, "id", "password", "forceRelay", "isSharedPassword", "connToken", then
/// "loginMethod" when not empty.
QString newTerminal(const QString &peerId, const SessionRequest &request);
/// "type", "id", "tab_window_id", "display", "displays", then "screen_rect" when given.
QString monitor(int windowTypeIndex, const QString &peerId, int tabWindowId, int display,
    const QList<int> &displays, const std::optional<QRectF> &screenRect);
/// "type", "id", "tab_window_id", "session_id".
QString movedTab(WindowType kind, const QString &peerId, int tabWindowId, const QString &sessionId);

} // namespace windowargs
