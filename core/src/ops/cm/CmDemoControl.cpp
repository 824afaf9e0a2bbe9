// The demo incoming client: what a remote visitor does, played through control-entry commands
// (tests and the demo) or, with the setting "cm-demo-client", once the window started.

#include <chrono>
#include <thread>

#include "CmFamily.h"
#include "Core.h"
#include "CoreLog.h"
#include "EpochClock.h"

namespace quorvane::core {

namespace {

constexpr long long kDefaultDemoDelayMs = 1000;

/// A visitor arrives: the client is listed and the window told; elevation is offered to a
/// remote-control client when the machine can elevate.
nlohmann::json connect(Core &core, CmState &state, const nlohmann::json &fields)
{
    const CmClients::Record client = state.clients.add(fields);
    CmEvents events(core);
    const int delivered = events.addConnection(client);
    if (mayOfferElevation(core, client))
        events.showElevation(true);
    return {{"id", client.at("id")}, {"delivered", delivered}};
}

int32_t idOf(const nlohmann::json &request)
{
    return request.at("id").get<int32_t>();
}

/// Changes a known client or throws, so the control entry reports an unknown id.
CmClients::Record change(
    CmState &state, int32_t id, const std::function<void(CmClients::Record &)> &edit)
{
    auto client = state.clients.update(id, edit);
    if (!client)
        throw std::invalid_argument("no demo client has the id " + std::to_string(id));
    return *client;
}

} // namespace

void registerCmDemoControl(Core &core, const std::shared_ptr<CmState> &state)
{
    // {"name": …, "peer_id": …, "authorized": …, any other record key}: a visitor connects.
    core.addControlCommand("cmConnect", [&core, state](const nlohmann::json &request) {
        nlohmann::json fields = request;
        fields.erase("cmd");
        return connect(core, *state, fields);
    });
    // The visitor typed the right password: the client is authorised without the local user.
    core.addControlCommand("cmAuthorize", [&core, state](const nlohmann::json &request) {
        const auto client
            = change(*state, idOf(request), [](CmClients::Record &c) { c["authorized"] = true; });
        return nlohmann::json {{"delivered", CmEvents(core).addConnection(client)}};
    });
    // The visitor left: the client stays listed, marked disconnected.
    core.addControlCommand("cmDisconnect", [&core, state](const nlohmann::json &request) {
        const int32_t id = idOf(request);
        change(*state, id, [](CmClients::Record &c) { c["disconnected"] = true; });
        return nlohmann::json {{"delivered", CmEvents(core).clientRemoved(id, false)}};
    });
    core.addControlCommand("cmChat", [&core, state](const nlohmann::json &request) {
        const int32_t id = idOf(request);
        change(*state, id, [](CmClients::Record &) {});
        return nlohmann::json {
            {"delivered", CmEvents(core).chat(id, request.value("text", std::string()))}};
    });
    core.addControlCommand("cmVoiceCall", [&core, state](const nlohmann::json &request) {
        const auto client = change(
            *state, idOf(request), [](CmClients::Record &c) { c["incoming_voice_call"] = true; });
        CmEvents events(core);
        events.voiceCall("on_voice_call_incoming");
        return nlohmann::json {{"delivered", events.voiceCallState(client)}};
    });
    // The visitor clicked on this machine: {"id", "atMs"} (now when absent).
    core.addControlCommand("cmRemoteClick", [state](const nlohmann::json &request) {
        const int32_t id = idOf(request);
        change(*state, id, [](CmClients::Record &) {});
        state->clients.setLastClick(id, request.value("atMs", epochMs()));
        return nlohmann::json::object();
    });
    registerCmFileVisitor(core, state);
    core.addControlCommand("cmReset", [state](const nlohmann::json &) {
        state->clients.clear();
        state->checkedClick = 0;
        return nlohmann::json::object();
    });
}

void connectDemoClientOnStart(Core &core, const std::shared_ptr<CmState> &state)
{
    if (!core.config().flag("cm-demo-client"))
        return;
    const auto delay = std::chrono::milliseconds(
        core.config().number("cm-demo-client-delay-ms", kDefaultDemoDelayMs));
    // Its own thread: the window must first open its event stream and build its view.
    std::thread([&core, state, delay] {
        std::this_thread::sleep_for(delay);
        runLogged(
            "connecting the demo client", [&] { connect(core, *state, nlohmann::json::object()); });
    }).detach();
}

} // namespace quorvane::core
