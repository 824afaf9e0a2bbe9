// Session family: the user's input to the peer. The demo peer does nothing with it but keep it,
// in order, for tests to read back (control command "demoInput"); the OS password is kept as
// its length only.

#include "SessionFamily.h"

namespace quorvane::core {

namespace {

/// The call's arguments but the session id, as JSON.
nlohmann::ordered_json argumentsOf(const Call &call)
{
    const nlohmann::json recorded = CallLog::toJson({0, call.op(), call.args()})["args"];
    nlohmann::ordered_json args;
    for (const auto &[name, value] : recorded.items()) {
        if (name != "sessionId")
            args[name] = value;
    }
    return args;
}

nlohmann::ordered_json inputOf(const Call &call, nlohmann::ordered_json args)
{
    nlohmann::ordered_json input;
    input["op"] = std::string(call.name());
    input["args"] = std::move(args);
    return input;
}

/// Keeps the input as it came.
Reply record(Session &s, Call &c)
{
    s.input().record(inputOf(c, argumentsOf(c)));
    return Reply::ok();
}

/// Mouse and pointer messages are JSON objects; anything else is refused, not passed on.
Reply recordMessage(Session &s, Call &c)
{
    auto message = nlohmann::ordered_json::parse(c.text("msg"), nullptr, false);
    if (!message.is_object())
        return Reply::failure(
            "INVALID_ARGUMENT", std::string(c.name()) + ": the message is not a JSON object");
    s.input().record(inputOf(c, {{"msg", std::move(message)}}));
    return Reply::ok();
}

} // namespace

void registerInputOps(SessionFamily &f)
{
    for (const OpId op : {OpId::session_send_mouse, OpId::session_send_pointer})
        onSession(f, op, recordMessage);
    for (const OpId op : {OpId::session_handle_ui_key_event, OpId::session_handle_ui_raw_key_event,
             OpId::session_input_key, OpId::session_input_string, OpId::session_ctrl_alt_del,
             OpId::session_lock_screen})
        onSession(f, op, record);
    onSession(f, OpId::session_enter_or_leave, record, Reply::ok());
    // Never kept as text, nor written anywhere.
    onSession(f, OpId::session_input_os_password, [](Session &s, Call &c) {
        s.input().record(inputOf(c, {{"length", c.text("value").size()}}));
        return Reply::ok();
    });
    onSession(f, OpId::session_restart_remote_device, [](Session &s, Call &c) {
        record(s, c);
        s.peer().restart();
        return Reply::ok();
    });

    f.core.addControlCommand("demoInput", [&f](const nlohmann::json &request) {
        return nlohmann::json {{"input", sessionOf(f, request)->input().snapshot()}};
    });
}

} // namespace quorvane::core
