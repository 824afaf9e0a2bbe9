/*
 * Builds the connection manager's events as flat JSON objects and sends them all through post,
 * which returns the count postToAppType gives. Ids and flags travel as strings, and whole records
 * as JSON text inside a string.
 */
#include "AppEvents.h"
#include "CmFamily.h"
#include "Core.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

constexpr const char *kCmAppType = "cm";

const char *truth(bool value)
{
    return value ? "true" : "false";
}

} // namespace

int CmEvents::post(const nlohmann::ordered_json &event) const
{
    return postToAppType(m_core.events(), kCmAppType, event);
}

int CmEvents::addConnection(const CmClients::Record &client) const
{
    // The record is nested as text, so the receiver parses it a second time. jsonText replaces bad
    // bytes in a name instead of throwing.
    return post({{"name", "add_connection"}, {"client", jsonText(client)}});
}

int CmEvents::clientRemoved(int32_t id, bool close) const
{
    return post(
        {{"name", "on_client_remove"}, {"id", std::to_string(id)}, {"close", truth(close)}});
}

int CmEvents::showElevation(bool show) const
{
    return post({{"name", "show_elevation"}, {"show", truth(show)}});
}

int CmEvents::voiceCallState(const CmClients::Record &client) const
{
    return post({{"name", "update_voice_call_state"}, {"client", jsonText(client)}});
}

int CmEvents::voiceCall(const char *name) const
{
    nlohmann::ordered_json event = {{"name", name}};
    // Compared as a string_view, so the characters count and not the pointer.
    if (std::string_view(name) == "on_voice_call_closed")
        event["reason"] = "";
    return post(event);
}

int CmEvents::chat(int32_t id, const std::string &text) const
{
    return post({{"name", "chat_server_mode"}, {"id", std::to_string(id)}, {"text", text}});
}

int CmEvents::fileLog(const char *kind, const nlohmann::ordered_json &record) const
{
    // The kind becomes the key, as in {"name": "cm_file_transfer_log", "remove": "{...}"}.
    return post({{"name", "cm_file_transfer_log"}, {kind, jsonText(record)}});
}

bool mayOfferElevation(Core &core, const CmClients::Record &client)
{
    // A single special mode is enough to rule elevation out; the setting is read only for plain
    // remote control.
    const bool remoteControl = !client.at("is_file_transfer").get<bool>()
        && !client.at("is_view_camera").get<bool>() && !client.at("is_terminal").get<bool>()
        && client.at("port_forward").get<std::string>().empty();
    return remoteControl && core.config().flag("can-elevate");
}

} // namespace quorvane::core
