// Connection-manager family: the clients connected to this machine and the local user's
// decisions on them. The stand-in's clients are demo clients (see CmDemoControl.cpp); every
// decision changes the client's record and posts the events the window reacts to.

#include <algorithm>
#include <iostream>

#include "CmFamily.h"
#include "Core.h"
#include "QuorvaneCmOpTable.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// Ends a connection on the local user's word: the client leaves the list.
Reply closeConnection(CmState &state, CmEvents events, int32_t id)
{
    if (state.clients.remove(id))
        events.clientRemoved(id, true);
    return Reply::ok();
}

void registerDecisionOps(Core &core, const std::shared_ptr<CmState> &state)
{
    Registry &r = core.registry();
    CmEvents events(core);

    r.on(op::cm_login_res, [state, events](Call &c) {
        const int32_t id = c.i32("connId");
        if (!c.boolean("res"))
            return closeConnection(*state, events, id); // refused
        state->clients.update(id, [](CmClients::Record &client) { client["authorized"] = true; });
        return Reply::ok();
    });
    r.on(op::cm_switch_permission, [state](Call &c) {
        const std::string &name = c.text("name");
        const auto &names = CmClients::permissionNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            return Reply::failure("INVALID_ARGUMENT", "no permission is named '" + name + "'");
        state->clients.update(c.i32("connId"),
            [&](CmClients::Record &client) { client[name] = c.boolean("enabled"); });
        return Reply::ok();
    });
    // The operator's close and the close-all of the window end the connection alike.
    for (const OpId op : {op::cm_close_connection, op::cm_close_connection_window}) {
        r.on(op,
            [state, events](Call &c) { return closeConnection(*state, events, c.i32("connId")); });
    }
    r.on(op::cm_remove_disconnected_connection, [state](Call &c) {
        const int32_t id = c.i32("connId");
        if (const auto client = state->clients.find(id);
            client && client->at("disconnected") == true)
            state->clients.remove(id);
        return Reply::ok();
    });
    r.on(op::cm_elevate_portable, [&core, state, events](Call &c) {
        const auto client = state->clients.find(c.i32("connId"));
        if (client && core.config().flag("elevate-fails") && mayOfferElevation(core, *client)) {
            events.showElevation(true); // offered again, as after a refused elevation prompt
            return Reply::failure("ELEVATION_FAILED", "the elevation was refused");
        }
        return Reply::ok();
    });
    r.on(op::cm_switch_back, [state, events](Call &c) {
        // The peer takes the controlling side again, which ends this incoming connection.
        const int32_t id = c.i32("connId");
        const auto client = state->clients.find(id);
        if (!client || client->at("from_switch") != true)
            return Reply::failure("INVALID_ARGUMENT", "the connection did not come from a switch");
        return closeConnection(*state, events, id);
    });
}

void registerChatOps(Core &core, const std::shared_ptr<CmState> &state)
{
    Registry &r = core.registry();
    CmEvents events(core);

    r.on(op::cm_send_chat, [&core, state, events](Call &c) {
        const int32_t id = c.i32("connId");
        const auto client = state->clients.find(id);
        if (!client || client->at("disconnected") == true)
            return Reply::failure("NOT_CONNECTED", "no client is connected with that id");
        // The demo client answers every message.
        const std::string reply
            = core.config().text("cm-demo-chat-reply", "Received: " + c.text("msg"));
        events.chat(id, reply);
        return Reply::ok();
    });
    r.on(op::cm_handle_incoming_voice_call, [state, events](Call &c) {
        const bool accept = c.boolean("accept");
        bool wasIncoming = false;
        const auto client = state->clients.update(c.i32("id"), [&](CmClients::Record &record) {
            wasIncoming = record["incoming_voice_call"] == true;
            record["incoming_voice_call"] = false;
            record["in_voice_call"] = wasIncoming && accept;
        });
        if (client && wasIncoming) {
            events.voiceCallState(*client);
            events.voiceCall(accept ? "on_voice_call_started" : "on_voice_call_closed");
        }
        return Reply::ok();
    });
    r.on(op::cm_close_voice_call, [state, events](Call &c) {
        const auto client = state->clients.update(c.i32("id"), [](CmClients::Record &record) {
            record["in_voice_call"] = false;
            record["incoming_voice_call"] = false;
        });
        if (client) {
            events.voiceCallState(*client);
            events.voiceCall("on_voice_call_closed");
        }
        return Reply::ok();
    });
}

} // namespace

void registerCmOps(Core &core)
{
    Registry &r = core.registry();
    Config &config = core.config();
    auto state = std::make_shared<CmState>();

    r.on(op::cm_init, [&core, state](Call &) {
        connectDemoClientOnStart(core, state);
        return Reply::ok();
    });
    r.on(op::cm_get_config, [&config](Call &c) {
        if (c.text("name") == "hide_cm")
            return Value::text(config.flag("hide-cm") ? "true" : "false");
        return Value::text("");
    });
    r.on(op::cm_can_elevate,
        [&config](Call &) { return Value::boolean(config.flag("can-elevate")); });

    r.on(op::cm_get_clients_state,
        [state](Call &) { return Value::text(jsonText(state->clients.list())); });
    r.on(op::cm_check_clients_length, [state](Call &c) {
        const std::size_t held = state->clients.size();
        // Only null means "as many"; any text tells the window to reload its list.
        return held == c.usize("length") ? Value::null() : Value::text(std::to_string(held));
    });
    r.on(op::cm_get_clients_length,
        [state](Call &) { return Value::integer(int64_t(state->clients.size())); });

    // The click guard: a click counts as the remote controller's when that client clicked on
    // this machine less than 120 ms before the local click; the window compares the times.
    r.on(op::cm_check_click_time, [state](Call &c) {
        state->checkedClick = state->clients.lastClick(c.i32("connId"));
        return Reply::ok();
    });
    r.on(
        op::cm_get_click_time, [state](Call &) { return Value::real(state->checkedClick.load()); });

    registerDecisionOps(core, state);
    registerChatOps(core, state);
    registerCmDemoControl(core, state);
}

} // namespace quorvane::core
