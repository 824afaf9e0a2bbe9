// Session family: audit, recording, screenshots, printing, elevation, tunnels and the choice of
// the peer's user session. The demo peer has no audit server, records nothing to disk and
// forwards no ports: these operations keep what they are told and answer as such a peer would.
// Its screenshots are PNG pictures of its current frame.

#include <filesystem>
#include <fstream>

#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

/// Writes the PNG; the empty text, or why it could not.
std::string saveScreenshot(const std::string &path, const std::vector<uint8_t> &png)
{
    if (path.empty())
        return "No file to save the screenshot in";
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(png.data()), std::streamsize(png.size()));
    file.close();
    if (!file)
        return "Failed to save the screenshot to " + path;
    return "";
}

} // namespace

void registerToolOps(SessionFamily &f)
{
    onSession(
        f, op::session_get_audit_server_sync, [](Session &, Call &) { return Value::text(""); },
        Value::text(""));
    // Texts the session keeps for the audit: the GUID, and the last note sent.
    const struct {
        OpId get;
        OpId set;
        const char *argument;
        std::string SessionTools::*field;
    } kept[] = {
        {op::session_get_audit_guid, op::session_set_audit_guid, "guid", &SessionTools::auditGuid},
        {op::session_get_last_audit_note, op::session_send_note, "note",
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

    onSession(f, op::session_record_screen, [](Session &s, Call &c) {
        const bool start = c.boolean("start");
        s.withTools([&](SessionTools &t) { t.recording = start; });
        nlohmann::ordered_json status = namedEvent("record_status");
        status["start"] = start ? "true" : "false";
        s.events().postEvent(status);
        return Reply::ok();
    });
    onSession(
        f, op::session_get_is_recording,
        [](Session &s, Call &) {
            return Value::boolean(s.withTools([](SessionTools &t) { return t.recording; }));
        },
        Value::boolean(false));
    // The peer takes a picture of its shown display; the application then says what to do.
    onSession(f, op::session_take_screenshot, [](Session &s, Call &) {
        std::vector<uint8_t> png = s.peer().screenshotPng();
        nlohmann::ordered_json screenshot = namedEvent("screenshot");
        screenshot["msg"] = png.empty() ? "The peer shows no display yet" : "";
        s.withTools([&](SessionTools &t) { t.screenshot = std::move(png); });
        s.events().postEvent(screenshot);
        return Reply::ok();
    });
    onSession(f, op::session_handle_screenshot, [](Session &s, Call &c) {
        std::vector<uint8_t> png;
        s.withTools([&](SessionTools &t) { png.swap(t.screenshot); });
        const std::string &action = c.text("action");
        if (png.empty())
            return Value::text("There is no screenshot to keep");
        if (action.rfind("0:", 0) == 0)
            return Value::text(saveScreenshot(action.substr(2), png));
        // "1" would put it on this machine's clipboard, which the stand-in does not own; "2"
        // discards it. Either way it is gone.
        return Value::text("");
    });
    f.core.addControlCommand("demoPrintJob", [&f](const nlohmann::json &request) {
        sessionOf(f, request)->peer().postPrintJob();
        return nlohmann::json {{"posted", true}};
    });

    for (const OpId op :
        {op::session_printer_response, op::session_elevate_direct, op::session_elevate_with_logon,
            op::session_add_port_forward, op::session_remove_port_forward, op::session_new_rdp,
            op::session_send_selected_session_id})
        onSession(f, op, [](Session &, Call &) { return Reply::ok(); });
}

} // namespace quorvane::core
