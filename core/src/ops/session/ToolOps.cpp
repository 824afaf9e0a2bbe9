// Session family: audit, recording, screenshots, printing, elevation, tunnels and the choice of
// the peer's user session. The demo peer has no audit server, records nothing to disk, takes no
// screenshots and forwards no ports: these operations keep what they are told and answer as
// such a peer would.

#include "SessionFamily.h"

namespace quorvane::core {

void registerToolOps(SessionFamily &f)
{
    onSession(
        f, OpId::session_get_audit_server_sync, [](Session &, Call &) { return Value::text(""); },
        Value::text(""));
    // Texts the session keeps for the audit: the GUID, and the last note sent.
    const struct {
        OpId get;
        OpId set;
        const char *argument;
        std::string SessionTools::*field;
    } kept[] = {
        {OpId::session_get_audit_guid, OpId::session_set_audit_guid, "guid",
            &SessionTools::auditGuid},
        {OpId::session_get_last_audit_note, OpId::session_send_note, "note",
            &SessionTools::lastAuditNote},
    };
    for (const auto &text : kept) {
        onSession(
            f, text.get,
            [field = text.field](Session &s, Call &) {
                return Value::text(s.withTools([&](SessionTools &t) { return t.*field; }));
            },
            Value::text(""));
        onSession(f, text.set, [field = text.field, argument = text.argument](Session &s, Call &c) {
            s.withTools([&](SessionTools &t) { t.*field = c.text(argument); });
            return Reply::ok();
        });
    }

    onSession(f, OpId::session_record_screen, [](Session &s, Call &c) {
        const bool start = c.boolean("start");
        s.withTools([&](SessionTools &t) { t.recording = start; });
        nlohmann::ordered_json status = namedEvent("record_status");
        status["start"] = start ? "true" : "false";
        s.events().postEvent(status);
        return Reply::ok();
    });
    onSession(
        f, OpId::session_get_is_recording,
        [](Session &s, Call &) {
            return Value::boolean(s.withTools([](SessionTools &t) { return t.recording; }));
        },
        Value::boolean(false));
    // "is_screenshot_supported" is "false"; a request anyway gets the reason.
    onSession(f, OpId::session_take_screenshot, [](Session &s, Call &) {
        nlohmann::ordered_json screenshot = namedEvent("screenshot");
        screenshot["msg"] = "The demo peer takes no screenshots";
        s.events().postEvent(screenshot);
        return Reply::ok();
    });
    onSession(f, OpId::session_handle_screenshot,
        [](Session &, Call &) { return Value::text("There is no screenshot to keep"); });

    for (const OpId op : {OpId::session_printer_response, OpId::session_elevate_direct,
             OpId::session_elevate_with_logon, OpId::session_add_port_forward,
             OpId::session_remove_port_forward, OpId::session_new_rdp,
             OpId::session_send_selected_session_id})
        onSession(f, op, [](Session &, Call &) { return Reply::ok(); });
}

} // namespace quorvane::core
