/*
 * Builds the JSON texts that tell a session window what to open. Each builder fills an ordered
 * object, so the order of the assignments is the order of the keys in the text; moving a line
 * changes the output. Optional values are treated in two ways: some keys are left out when there
 * is no value, others are written as null.
 */
#include "WindowArguments.h"

#include <nlohmann/json.hpp>

using ordered_json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

ordered_json optionalText(const std::optional<QString> &text)
{
    return text ? ordered_json(utf8(*text)) : ordered_json(nullptr);
}

ordered_json optionalBool(const std::optional<bool> &value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Stores the edges, not the size: a rectangle at (1920, 0) of 1280 by 720 gives l 1920.0, t 0.0, r
// 3200.0 and b 720.0.
ordered_json rectJson(const QRectF &rect)
{
    // Numbers with a fractional part, as screens report them.
    return ordered_json {
        {"l", rect.left()}, {"t", rect.top()}, {"r", rect.right()}, {"b", rect.bottom()}};
}

QString text(const ordered_json &json)
{
    // Without an indent argument, dump writes everything on one line.
    return QString::fromStdString(json.dump());
}

} // namespace

namespace windowargs {

QString newSession(WindowType kind, const QString &peerId, const SessionRequest &request)
{
    ordered_json json;
    json["type"] = windowTypeIndex(kind);
    json["id"] = utf8(peerId);
    // The password key is present even without a password, as null, unlike the optional keys
    // below. An empty password stays an empty string and so differs from null.
    json["password"] = optionalText(request.password);
    json["forceRelay"] = request.forceRelay;
    if (request.switchUuid)
        json["switch_uuid"] = utf8(*request.switchUuid);
    if (request.isRDP)
        json["isRDP"] = *request.isRDP;
    if (request.isSharedPassword)
        json["isSharedPassword"] = *request.isSharedPassword;
    // A token in a remote desktop request is dropped here without notice.
    if (request.connToken && kind != WindowType::RemoteDesktop)
        json["connToken"] = utf8(*request.connToken);
    if (!request.loginMethod.isEmpty())
        json["loginMethod"] = utf8(request.loginMethod);
    return text(json);
}

QString newTerminal(const QString &peerId, const SessionRequest &request)
{
    ordered_json json;
    json["type"] = windowTypeIndex(WindowType::Terminal);
    json["id"] = utf8(peerId);
    json["password"] = optionalText(request.password);
    json["forceRelay"] = request.forceRelay;
    // Here a missing shared-password flag or token is written as null, where newSession leaves the
    // key out. The switch UUID and the RDP flag are not passed on.
    json["isSharedPassword"] = optionalBool(request.isSharedPassword);
    json["connToken"] = optionalText(request.connToken);
    if (!request.loginMethod.isEmpty())
        json["loginMethod"] = utf8(request.loginMethod);
    return text(json);
}

QString monitor(int windowTypeIndex, const QString &peerId, int tabWindowId, int display,
    const QList<int> &displays, const std::optional<QRectF> &screenRect)
{
    ordered_json json;
    // The parameter hides the function of the same name, so this is the number the caller gave,
    // written unconverted.
    json["type"] = windowTypeIndex;
    json["id"] = utf8(peerId);
    json["tab_window_id"] = tabWindowId;
    json["display"] = display;
    // Copied into a std::vector, which the JSON library writes as an array; no displays give [].
    json["displays"] = std::vector<int>(displays.begin(), displays.end());
    if (screenRect)
        json["screen_rect"] = rectJson(*screenRect);
    return text(json);
}

QString movedTab(WindowType kind, const QString &peerId, int tabWindowId, const QString &sessionId)
{
    ordered_json json;
    json["type"] = windowTypeIndex(kind);
    json["id"] = utf8(peerId);
    json["tab_window_id"] = tabWindowId;
    json["session_id"] = utf8(sessionId);
    return text(json);
}

} // namespace windowargs
