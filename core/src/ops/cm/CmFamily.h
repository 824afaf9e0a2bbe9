/// What the connection-manager family's parts share: the clients, the click the guard last
/// checked, and the events the family posts to the connection-manager window's stream.
#pragma once

#include <atomic>
#include <string>

#include "CmClients.h"
#include "CmFileVisitor.h"

namespace quorvane::core {

class Core;

struct CmState {
    CmClients clients;
    std::atomic<double> checkedClick {0}; ///< the click time `cm_check_click_time` looked up
    CmFileJobs fileJobs; ///< the demo visitor's running copies; last, so they stop first
};

/// The events, each posted to the streams of app type "cm"; they answer how many took it.
class CmEvents
{
public:
    explicit CmEvents(Core &core)
        : m_core(core)
    {
    }

    int addConnection(const CmClients::Record &client) const;
    /// `close`: the client leaves the list; otherwise it stays, marked disconnected.
    int clientRemoved(int32_t id, bool close) const;
    int showElevation(bool show) const;
    int voiceCallState(const CmClients::Record &client) const;
    /// "on_voice_call_incoming", "on_voice_call_started" or "on_voice_call_closed".
    int voiceCall(const char *name) const;
    int chat(int32_t id, const std::string &text) const;
    /// "cm_file_transfer_log" with `kind` ("transfer", "remove", "create_dir", "rename") holding
    /// the record's JSON text.
    int fileLog(const char *kind, const nlohmann::ordered_json &record) const;

private:
    int post(const nlohmann::ordered_json &event) const;
    Core &m_core;
};

void registerCmDemoControl(Core &core, const std::shared_ptr<CmState> &state);
/// Connects the demo client as the setting "cm-demo-client" asks, after the window started.
void connectDemoClientOnStart(Core &core, const std::shared_ptr<CmState> &state);
/// Whether elevation may be offered for the client (a remote-control connection).
bool mayOfferElevation(Core &core, const CmClients::Record &client);

} // namespace quorvane::core
