/*
 * Converts the JSON arguments of a session window into a SessionStart value in one pass, without
 * reporting errors. Plain strings and flags fall back to empty and false, while the optional
 * fields stay unset unless the argument has the expected JSON type.
 */
#include "SessionStart.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

SessionStart SessionStart::fromWindowArguments(WindowType kind, const QJsonObject &arguments)
{
    auto text = [&arguments](QLatin1StringView key) { return arguments.value(key).toString(); };
    SessionStart start;
    start.kind = kind;
    start.peerId = text("id"_L1);
    start.password = text("password"_L1);
    start.isSharedPassword = arguments.value("isSharedPassword"_L1).toBool();
    start.forceRelay = arguments.value("forceRelay"_L1).toBool();
    start.isRdp = arguments.value("isRDP"_L1).toBool();
    start.switchUuid = text("switch_uuid"_L1);
    if (arguments.value("connToken"_L1).isString())
        start.connToken = text("connToken"_L1);
    start.loginMethod = text("loginMethod"_L1);
    // A missing or unparsable id parses to a null QUuid, which leaves movedSessionId unset.
    if (const QUuid moved = QUuid::fromString(text("session_id"_L1)); !moved.isNull())
        start.movedSessionId = moved;
    if (const QJsonValue window = arguments.value("tab_window_id"_L1); window.isDouble())
        start.tabWindowId = window.toInt();
    if (const QJsonValue displays = arguments.value("displays"_L1); displays.isArray()) {
        // Elements that are not numbers are dropped, so [0, "x", 2] gives 0 and 2; an empty array
        // still sets the field, to an empty list.
        QList<int> list;
        for (const QJsonValue &display : displays.toArray()) {
            if (display.isDouble())
                list.append(display.toInt());
        }
        start.displays = list;
    }
    if (const QJsonValue display = arguments.value("display"_L1); display.isDouble())
        start.display = display.toInt();
    return start;
}
