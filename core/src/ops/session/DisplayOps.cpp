// Session family: frames and textures, the choice and size of the peer's displays and cursor
// images.

#include <limits>

#include "DemoCursors.h"
#include "FrameSource.h"
#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

Value cursorShape(const CursorImage &cursor)
{
    return Value::list({Value::integer(cursor.hotx), Value::integer(cursor.hoty),
        Value::integer(cursor.width), Value::integer(cursor.height), Value::bytes(cursor.colors)});
}

void registerFrameOps(SessionFamily &f)
{
    f.core.setFrameReader([&f](const Uuid &id, int32_t display) -> uint8_t * {
        const std::shared_ptr<Session> session = f.sessions.find(id);
        return session && display >= 0 ? session->peer().frame(uint64_t(display)) : nullptr;
    });
    onSession(
        f, op::session_get_rgba_size,
        [](Session &s, Call &c) {
            return Value::integer(int64_t(s.peer().frameSize(c.usize("display"))));
        },
        Value::integer(0));
    // The frame of a closed session, or of a display switched off, may still be handed out:
    // its release frees it in the graveyard.
    f.core.registry().on(op::session_next_rgba, [&f](Call &c) {
        const Uuid &id = c.uuid("sessionId");
        const uint64_t display = c.usize("display");
        const std::shared_ptr<Session> session = f.sessions.find(id);
        if (!(session && session->peer().releaseFrame(display))
            && display <= uint64_t(std::numeric_limits<int>::max()))
            f.graveyard.release(id, int(display));
        return Reply::ok();
    });
    // The demo peer always sends pixel buffers; it only notes which texture takes them.
    const std::pair<OpId, std::map<uint64_t, uint64_t> SessionTools::*> textures[] = {
        {op::session_register_pixelbuffer_texture, &SessionTools::pixelbufferTextures},
        {op::session_register_gpu_texture, &SessionTools::gpuTextures},
    };
    for (const auto &texture : textures) {
        // NB: no structured binding here: clang cannot capture one.
        const auto op = texture.first;
        const auto member = texture.second;
        onSession(
            f, op,
            [member, op](Session &s, Call &c) {
                s.withTools([&](SessionTools &tools) {
                    auto &registered = tools.*member;
                    if (c.usize("ptr") == 0)
                        registered.erase(c.usize("display"));
                    else
                        registered[c.usize("display")] = c.usize("ptr");
                });
                // Returns once a frame being drawn into the old texture is done.
                if (op == op::session_register_pixelbuffer_texture)
                    s.peer().textures().set(c.usize("display"), c.usize("ptr"));
                return Reply::ok();
            },
            Reply::ok());
    }
}

} // namespace

void registerDisplayOps(SessionFamily &f)
{
    registerFrameOps(f);
    onSession(f, op::session_refresh,
        [](Session &s, Call &c) { return refusedOr(s.peer().refresh(c.usize("display"))); });
    // All bits set means every display, never an index.
    onSession(f, op::session_request_new_display_init_msgs, [](Session &s, Call &c) {
        return refusedOr(s.peer().requestInitMessages(c.usize("display")));
    });
    onSession(f, op::session_set_size, [](Session &, Call &) { return Reply::ok(); });
    onSession(f, op::session_change_resolution, [](Session &s, Call &c) {
        return refusedOr(
            s.peer().changeResolution(c.i32("display"), c.i32("width"), c.i32("height")));
    });
    onSession(f, op::session_switch_display,
        [](Session &s, Call &c) { return refusedOr(s.peer().showDisplays(c.int32List("value"))); });
    onSession(
        f, op::session_get_cursor_shape,
        [](Session &, Call &c) {
            const CursorImage *cursor = findDemoCursor(c.text("id"));
            return cursor ? cursorShape(*cursor) : Value::null();
        },
        Value::null());

    // Tests: the frame sources kept after their session closed or their display went, of every
    // session or of the one named (which may be closed).
    f.core.addControlCommand("frameGraveyard", [&f](const nlohmann::json &request) {
        if (!request.contains("sessionId"))
            return nlohmann::json {{"buried", f.graveyard.size()}};
        const std::optional<Uuid> id = Uuid::parse(request["sessionId"].get<std::string>());
        if (!id)
            throw std::invalid_argument("not a session id");
        return nlohmann::json {{"buried", f.graveyard.size(*id)}};
    });
    // Tests: the demo peer reports itself or its displays again, or shows a message box:
    // {"event": "peer_info" | "sync_peer_info" | "switch_display" (with "display") | "msgbox"
    // (with "type", "title", "text" and optionally "hasRetry")}.
    f.core.addControlCommand("demoSend", [&f](const nlohmann::json &request) {
        const std::shared_ptr<Session> session = sessionOf(f, request);
        const std::string event = request.at("event").get<std::string>();
        if (event == "msgbox") {
            nlohmann::ordered_json box
                = messageBox(request.value("type", std::string("error")).c_str(),
                    request.value("title", std::string()).c_str(),
                    request.value("text", std::string()).c_str());
            if (request.value("hasRetry", false))
                box["hasRetry"] = "true";
            session->events().postEvent(box);
            return nlohmann::json {{"sent", true}};
        }
        return nlohmann::json {
            {"sent", session->peer().announce(event, request.value("display", 0))}};
    });
    // Tests: what the demo peer shows and hands over.
    f.core.addControlCommand("demoPeer", [&f](const nlohmann::json &request) {
        const std::shared_ptr<Session> session = sessionOf(f, request);
        nlohmann::json handedOver = nlohmann::json::object();
        for (const auto &[display, count] : session->peer().handedOver())
            handedOver[std::to_string(display)] = count;
        nlohmann::json awaitingRelease = nlohmann::json::object();
        for (const auto &[display, parked] : session->peer().awaitingRelease())
            awaitingRelease[std::to_string(display)] = parked;
        return nlohmann::json {{"shown", session->peer().shownDisplays()},
            {"handedOver", handedOver}, {"awaitingRelease", awaitingRelease},
            {"authorized", session->connection()->authorized.load()},
            {"buried", f.graveyard.size()}};
    });
}

} // namespace quorvane::core
