/// The tabs of a terminal window: a tab per terminal, keyed by the peer id and the terminal id,
/// labelled with the peer's alias (or id) and the terminal id, showing a TerminalPage. GUI thread.
#pragma once

#include <QJsonObject>

class DesktopTabController;
class WindowContext;

namespace terminaltabs {

/// Adds and selects the tab of terminal `terminalId` for the window arguments' peer ("id",
/// "password", "loginMethod", "isSharedPassword", "forceRelay", "connToken"); a key that exists
/// is only selected. False when the arguments name no peer.
bool addTerminalTab(WindowContext &context, DesktopTabController &tabs,
    const QJsonObject &arguments, int terminalId);

} // namespace terminaltabs
