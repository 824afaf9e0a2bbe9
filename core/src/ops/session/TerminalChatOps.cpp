// Session family: the demo peer's terminals (local shells), chat, which it echoes, and voice
// calls, which it accepts at once.

#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

/// Runs a terminal step; a refusal fails the call with its reason.
template <class Step> Reply terminalStep(Step step)
{
    // Exceptions derived from std::exception end here; other kinds pass on to the caller.
    try {
        step();
        return Reply::ok();
    } catch (const std::exception &error) {
        return Reply::failure("TERMINAL_ERROR", error.what());
    }
}

} // namespace

// Every handler is bound through onSession, which hands it the session and the call. Input and
// resize run inside terminalStep, so an exception from the terminals becomes a TERMINAL_ERROR
// reply; open and close call the terminals directly.
void registerTerminalChatOps(SessionFamily &f)
{
    onSession(f, op::session_open_terminal, [](Session &s, Call &c) {
        s.terminals().open(c.i32("terminalId"), c.u32("rows"), c.u32("cols"));
        return Reply::ok();
    });
    onSession(f, op::session_send_terminal_input, [](Session &s, Call &c) {
        // Capturing by reference holds because terminalStep runs the step before it returns. The
        // arguments are read inside the step, so an exception from reading them is answered in the
        // same way.
        return terminalStep([&] { s.terminals().input(c.i32("terminalId"), c.text("data")); });
    });
    onSession(f, op::session_resize_terminal, [](Session &s, Call &c) {
        return terminalStep(
            [&] { s.terminals().resize(c.i32("terminalId"), c.u32("rows"), c.u32("cols")); });
    });
    onSession(f, op::session_close_terminal, [](Session &s, Call &c) {
        s.terminals().close(c.i32("terminalId"));
        return Reply::ok();
    });

    onSession(f, op::session_send_chat, [](Session &s, Call &c) {
        nlohmann::ordered_json echo = namedEvent("chat_client_mode");
        echo["text"] = c.text("text");
        s.events().postEvent(echo);
        return Reply::ok();
    });

    onSession(f, op::session_request_voice_call, [](Session &s, Call &) {
        // Set before the events go out, so a close that follows them finds a call to end.
        s.withTools([](SessionTools &tools) { tools.voiceCall = true; });
        s.events().postEvent(namedEvent("on_voice_call_waiting"));
        s.events().postEvent(namedEvent("on_voice_call_started"));
        return Reply::ok();
    });
    onSession(f, op::session_close_voice_call, [](Session &s, Call &) {
        // The exchange reads and clears the flag in one withTools step. A second close therefore
        // gets false, posts no event and still answers ok.
        if (s.withTools(
                [](SessionTools &tools) { return std::exchange(tools.voiceCall, false); })) {
            nlohmann::ordered_json closed = namedEvent("on_voice_call_closed");
            closed["reason"] = "";
            s.events().postEvent(closed);
        }
        return Reply::ok();
    });
}

} // namespace quorvane::core
