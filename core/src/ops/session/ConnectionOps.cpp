// Session family: adding, starting, re-attaching and closing sessions, logging in, and the
// counts the application asks across sessions.

#include "QuorvaneGeneralOpTable.h"
#include "QuorvaneSessionOpTable.h"
#include "SessionFamily.h"

namespace quorvane::core {

namespace {

ConnKind kindOf(const Call &c)
{
    if (c.boolean("isFileTransfer"))
        return ConnKind::FileTransfer;
    if (c.boolean("isViewCamera"))
        return ConnKind::ViewCamera;
    if (c.boolean("isPortForward"))
        return c.boolean("isRdp") ? ConnKind::Rdp : ConnKind::PortForward;
    if (c.boolean("isTerminal"))
        return ConnKind::Terminal;
    return ConnKind::Default;
}

/// Whether a new connection needs no password prompt: none is configured, the given or the
/// remembered one fits, or it reuses the token of a live connection to the same peer.
bool letsIn(
    SessionFamily &f, const DemoPeerConfig &config, const std::string &peerId, const Call &c)
{
    if (config.password.empty())
        return true;
    if (!c.text("password").empty() && config.acceptsPassword(c.text("password")))
        return true;
    const std::optional<std::string> token = c.optText("connToken");
    if (token && !token->empty() && f.sessions.byToken(peerId, *token))
        return true;
    const std::optional<std::string> remembered = f.settings.get(peerId, "password");
    return remembered && config.acceptsPassword(*remembered);
}

/// Adds the session; answers the empty text, or why it was not added.
std::string addSession(SessionFamily &f, SessionFacts facts, std::shared_ptr<Connection> connection,
    DemoPeerConfig config, const std::vector<int32_t> *displays)
{
    const std::string id = facts.id.toString();
    const std::string peerId = facts.peerId;
    auto session = std::make_shared<Session>(
        std::move(facts), std::move(connection), std::move(config), f.graveyard);
    session->terminals().keepOnEnd(f.keptTerminals, peerId,
        [&f, peerId] { return f.settings.get(peerId, "terminal-persistent") == "Y"; });
    if (displays) {
        if (std::string why = session->peer().showDisplays(*displays); !why.empty())
            return why;
    }
    return f.sessions.add(session) ? std::string() : "session " + id + " exists already";
}

Reply startSession(SessionFamily &f, Call &c, const std::vector<int32_t> *displays)
{
    const Uuid &id = c.uuid("sessionId");
    const std::shared_ptr<Session> session = f.sessions.find(id);
    if (!session)
        return Reply::failure("NO_SESSION", "session " + id.toString() + " is not open");
    if (session->peerId() != c.text("id"))
        return Reply::failure("INVALID_ARGUMENT",
            "session " + id.toString() + " belongs to peer " + session->peerId() + ", not "
                + c.text("id"));
    if (displays) {
        if (std::string why = session->peer().showDisplays(*displays); !why.empty())
            return Reply::failure("INVALID_ARGUMENT", why);
    }
    if (!session->start(c.stream()))
        return Reply::failure("NO_SESSION", "session " + id.toString() + " has ended");
    return Reply::deferred();
}

} // namespace

void registerConnectionOps(SessionFamily &f)
{
    Registry &r = f.core.registry();

    r.on(op::session_add_sync, [&f](Call &c) -> Reply {
        const std::string &peerId = c.text("id");
        if (peerId.empty())
            return Value::text("the peer id is empty");
        DemoPeerConfig config = DemoPeerConfig::read(f.core.config());
        const ConnKind kind = kindOf(c);
        auto connection = Connection::open(peerId, kind);
        connection->authorized = letsIn(f, config, peerId, c);
        return Value::text(addSession(f, {c.uuid("sessionId"), peerId, kind, c.text("loginMethod")},
            std::move(connection), std::move(config), nullptr));
    });
    r.on(op::session_add_existed_sync, [&f](Call &c) -> Reply {
        const std::string &peerId = c.text("id");
        const ConnKind kind = c.boolean("isViewCamera") ? ConnKind::ViewCamera : ConnKind::Default;
        auto connection = f.sessions.joinable(peerId, kind);
        if (!connection)
            return Value::text("no connection to " + peerId + " to join");
        return Value::text(addSession(f, {c.uuid("sessionId"), peerId, kind, {}}, connection,
            DemoPeerConfig::read(f.core.config()), &c.int32List("displays")));
    });
    r.on(op::session_start, [&f](Call &c) { return startSession(f, c, nullptr); });
    r.on(op::session_start_with_displays,
        [&f](Call &c) { return startSession(f, c, &c.int32List("displays")); });
    // Completes for any id, also one never added (the connection manager closes its window's
    // session object so).
    r.on(op::session_close, [&f](Call &c) {
        const Uuid &id = c.uuid("sessionId");
        // Ended before it leaves the registry: a texture withdrawn meanwhile still reaches the
        // session and waits for a frame being drawn into it.
        if (const std::shared_ptr<Session> session = f.sessions.find(id))
            session->end();
        f.sessions.remove(id);
        f.core.workers().retire(id);
        return Reply::ok();
    });

    onSession(f, op::session_reconnect, [](Session &s, Call &) {
        s.peer().reconnect();
        return Reply::ok();
    });
    onSession(f, op::session_login, [&f](Session &s, Call &c) {
        const std::string &password = c.text("password");
        if (s.peer().login(password))
            f.settings.set(
                s.peerId(), "password", c.boolean("remember") ? password : std::string());
        return Reply::ok();
    });
    onSession(f, op::session_send2fa, [](Session &s, Call &c) {
        s.peer().verifySecondFactor(c.text("code"));
        return Reply::ok();
    });
    onSession(f, op::session_switch_sides, [](Session &, Call &) { return Reply::ok(); });
    onSession(f, op::session_on_waiting_for_image_dialog_show,
        [](Session &, Call &) { return Reply::ok(); });

    onSession(
        f, op::session_get_conn_session_id,
        [](Session &s, Call &) { return Value::text(s.connection()->connSessionId); },
        Value::text(""));
    onSession(
        f, op::session_get_conn_token,
        [](Session &s, Call &) { return Value::text(s.connection()->token); }, Value::null());

    r.on(op::peer_get_sessions_count, [&f](Call &c) {
        const int32_t kind = c.i32("connType");
        if (kind < int32_t(ConnKind::Default) || kind > int32_t(ConnKind::Terminal))
            return Value::integer(0);
        return Value::integer(int64_t(f.sessions.count(c.text("id"), ConnKind(kind))));
    });
    r.on(op::will_session_close_close_session, [&f](Call &c) {
        return Value::boolean(f.sessions.isLastOfConnection(c.uuid("sessionId")));
    });

    // Tests: one item on the session's stream as the peer would post it: {"event": object},
    // {"text": any text, JSON or not}, {"frame": display} or {"texture": display, "gpu": bool}.
    f.core.addControlCommand("sessionEvent", [&f](const nlohmann::json &request) {
        EventChannel &events = sessionOf(f, request)->events();
        bool posted = false;
        if (request.contains("event"))
            posted = events.postEventText(request["event"].dump());
        else if (request.contains("text"))
            posted = events.postEventText(request["text"].get<std::string>());
        else if (request.contains("frame"))
            posted = events.postFrameReady(request["frame"].get<int>());
        else if (request.contains("texture"))
            posted = events.postTexture(request["texture"].get<int>(), request.value("gpu", false));
        else
            throw std::invalid_argument("sessionEvent: nothing to post");
        return nlohmann::json {{"posted", posted}};
    });
    // Tests: every session ends and is forgotten, as if each had been closed.
    f.core.addControlCommand("endSessions", [&f](const nlohmann::json &) {
        const auto sessions = f.sessions.removeAll();
        for (const auto &session : sessions) {
            session->end();
            f.core.workers().retire(session->id());
        }
        return nlohmann::json {{"ended", sessions.size()}};
    });
    // Tests: the peer ends the session ("close", then the stream's end), as when it hangs up.
    f.core.addControlCommand("demoHangUp", [&f](const nlohmann::json &request) {
        sessionOf(f, request)->end();
        return nlohmann::json::object();
    });
}

} // namespace quorvane::core
