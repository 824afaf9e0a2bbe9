// Peer records and the recent sessions.

#include <algorithm>

#include "AppEvents.h"
#include "Core.h"
#include "MainFamily.h"
#include "PeerBook.h"
#include "QuorvaneMainOpTable.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

nlohmann::ordered_json peerList(const PeerBook &book, const std::vector<std::string> &ids)
{
    auto peers = nlohmann::ordered_json::array();
    for (const std::string &id : ids)
        peers.push_back(book.peerListForm(id));
    return peers;
}

std::string joined(const std::vector<std::string> &ids)
{
    std::string text;
    for (const std::string &id : ids)
        text += (text.empty() ? "" : ",") + id;
    return text;
}

} // namespace

void registerPeerOps(Core &core)
{
    Registry &r = core.registry();
    auto book = [&core] { return PeerBook(core.store("peers")); };

    r.on(op::main_get_peer_sync,
        [book](Call &c) { return Value::text(jsonText(book().record(c.text("id")))); });
    r.on(op::main_load_recent_peers, [&core, book](Call &) {
        // Answered by the event that every window's recent-session list loads from.
        const PeerBook peers = book();
        const std::vector<std::string> ids = peers.recentIds();
        postToAll(core.events(),
            {{"name", "load_recent_peers"}, {"peers", jsonText(peerList(peers, ids))},
                {"ids", joined(ids)}});
        return Reply::ok();
    });
    r.on(op::main_get_new_stored_peers,
        [book](Call &) { return Value::text(jsonText(nlohmann::json(book().takeNewlyStored()))); });
    r.on(op::main_load_recent_peers_for_ab, [book](Call &c) {
        const auto filter = nlohmann::json::parse(c.text("filter"), nullptr, false);
        if (!filter.is_array())
            return Reply::failure("INVALID_ARGUMENT", "the filter is not a JSON list of peer ids");
        const PeerBook peers = book();
        std::vector<std::string> ids = peers.recentIds();
        if (!filter.empty()) { // the empty list asks for every recent peer
            std::erase_if(ids, [&](const std::string &id) {
                return std::find(filter.begin(), filter.end(), id) == filter.end();
            });
        }
        return Reply(Value::text(jsonText(peerList(peers, ids))));
    });

    // A session reached a peer: {"id": "123456789", "info": {"hostname": …, "username": …,
    // "platform": …}}. The session family records its demo peer the same way.
    core.addControlCommand("rememberPeer", [book](const nlohmann::json &request) {
        book().remember(
            request.at("id").get<std::string>(), request.value("info", nlohmann::json::object()));
        return nlohmann::json::object();
    });
}

} // namespace quorvane::core
