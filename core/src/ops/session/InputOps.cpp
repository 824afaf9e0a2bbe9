// Session family: the user's input to the peer. The demo peer keeps it, in order, for tests to
// read back (control command "demoInput"), appends it to the input log when one is set, and
// shows where the mouse was sent and what was typed on its screens. The OS password is kept
// and logged as its length only.

#include <charconv>

#include "QuorvaneSessionOpTable.h"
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

std::optional<int> integerText(const nlohmann::ordered_json &message, const char *key)
{
    const auto it = message.find(key);
    if (it == message.end() || !it->is_string())
        return std::nullopt;
    const std::string &text = it->get_ref<const std::string &>();
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// A move of the mouse (a pointer move or an absolute move) puts the peer's pointer there.
void showMouse(Session &s, const nlohmann::ordered_json &message)
{
    const auto type = message.find("type");
    if (type != message.end()
        && !(type->is_string() && type->get_ref<const std::string &>().empty()))
        return;
    const std::optional<int> x = integerText(message, "x");
    const std::optional<int> y = integerText(message, "y");
    if (x && y)
        s.peer().screenInput().pointerAt(*x, *y);
}

/// What the peer's user sees typed.
void showKeys(Session &s, const Call &c)
{
    DemoScreenInput &screen = s.peer().screenInput();
    switch (c.op()) {
    case op::session_handle_ui_key_event:
        if (c.boolean("downOrUp"))
            screen.keyDown(c.text("character"), c.i32("usbHid"));
        break;
    case op::session_input_string:
        screen.typed(c.text("value"));
        break;
    case op::session_input_key:
        if (c.boolean("down") && c.text("name").size() == 1)
            screen.typed(c.text("name"));
        break;
    default:
        break;
    }
}

/// Keeps the input as it came.
Reply record(SessionFamily &f, Session &s, Call &c)
{
    s.input().record(inputOf(c, argumentsOf(c)));
    f.inputLog.append(f.core.config(), c);
    showKeys(s, c);
    return Reply::ok();
}

/// Mouse and pointer messages are JSON objects; anything else is refused, not passed on.
Reply recordMessage(SessionFamily &f, Session &s, Call &c)
{
    auto message = nlohmann::ordered_json::parse(c.text("msg"), nullptr, false);
    if (!message.is_object())
        return Reply::failure(
            "INVALID_ARGUMENT", std::string(c.name()) + ": the message is not a JSON object");
    f.inputLog.append(f.core.config(), c);
    if (c.op() == op::session_send_mouse)
        showMouse(s, message);
    s.input().record(inputOf(c, {{"msg", std::move(message)}}));
    return Reply::ok();
}

} // namespace

void registerInputOps(SessionFamily &f)
{
    const auto bound = [&f](Reply (*handler)(SessionFamily &, Session &, Call &)) {
        return [&f, handler](Session &s, Call &c) { return handler(f, s, c); };
    };
    for (const OpId op : {op::session_send_mouse, op::session_send_pointer})
        onSession(f, op, bound(recordMessage));
    for (const OpId op : {op::session_handle_ui_key_event, op::session_handle_ui_raw_key_event,
             op::session_input_key, op::session_input_string, op::session_ctrl_alt_del,
             op::session_lock_screen})
        onSession(f, op, bound(record));
    onSession(f, op::session_enter_or_leave, bound(record), Reply::ok());
    // Never kept as text, nor written anywhere.
    onSession(f, op::session_input_os_password, [&f](Session &s, Call &c) {
        const nlohmann::ordered_json length {{"length", c.text("value").size()}};
        s.input().record(inputOf(c, length));
        f.inputLog.append(f.core.config(), c, {{"value", nullptr}, {"length", length["length"]}});
        return Reply::ok();
    });
    onSession(f, op::session_restart_remote_device, [&f](Session &s, Call &c) {
        record(f, s, c);
        s.peer().restart();
        return Reply::ok();
    });

    f.core.addControlCommand("demoInput", [&f](const nlohmann::json &request) {
        return nlohmann::json {{"input", sessionOf(f, request)->input().snapshot()}};
    });
}

} // namespace quorvane::core
