/// One session of the application with the demo peer, from session_add_sync (or
/// session_add_existed_sync) to session_close: its event stream and what the peer does for it
/// (displays and frames, terminals, files, transfers) and the state the session operations keep.
/// Shared by the registry and the handlers; end() stops its threads before it goes.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "DemoFileSystem.h"
#include "DemoPeer.h"
#include "DemoTerminals.h"
#include "EventChannel.h"
#include "InputLog.h"
#include "TransferJobs.h"
#include "Uuid.h"

namespace quorvane::core {

struct SessionFacts {
    Uuid id;
    std::string peerId;
    ConnKind kind = ConnKind::Default;
    std::string loginMethod;
};

/// State of the session's tools that the operations read back.
struct SessionTools {
    bool recording = false;
    bool privacyMode = false;
    std::string privacyModeImpl; ///< the implementation key it was turned on with
    bool blockInput = false;
    bool voiceCall = false;
    std::string auditGuid;
    std::string lastAuditNote;
    std::vector<uint8_t> screenshot; ///< the PNG taken and not yet saved or discarded
    std::map<uint64_t, uint64_t> pixelbufferTextures; ///< display -> texture pointer
    std::map<uint64_t, uint64_t> gpuTextures;
};

class Session
{
public:
    Session(SessionFacts facts, std::shared_ptr<Connection> connection, DemoPeerConfig config,
        FrameGraveyard &graveyard);
    ~Session(); ///< end()
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const SessionFacts &facts() const { return m_facts; }
    const Uuid &id() const { return m_facts.id; }
    const std::string &peerId() const { return m_facts.peerId; }
    ConnKind kind() const { return m_facts.kind; }
    const std::shared_ptr<Connection> &connection() const { return m_connection; }

    EventChannel &events() { return m_events; }
    DemoPeer &peer() { return m_peer; }
    const DemoFileSystem &files() const { return m_files; }
    DemoTerminals &terminals() { return m_terminals; }
    TransferJobs &transfers() { return m_transfers; }
    InputLog &input() { return m_input; }

    template <class F> auto withTools(F &&f)
    {
        std::lock_guard lock(m_toolsMutex);
        return f(m_tools);
    }

    /// Opens the session's event stream; a second start moves the session to the new stream (a
    /// tab moved to another window). False once the session ended.
    bool start(std::shared_ptr<StreamSink> sink);
    /// Stops the peer's threads, then posts "close" and ends the stream. Once.
    void end();
    bool hasEnded() const { return m_events.hasEnded(); }

private:
    const SessionFacts m_facts;
    const std::shared_ptr<Connection> m_connection;
    EventChannel m_events;
    DemoFileSystem m_files;
    DemoPeer m_peer;
    DemoTerminals m_terminals;
    TransferJobs m_transfers;
    InputLog m_input;
    std::atomic<bool> m_started {false};
    std::mutex m_endMutex;

    std::mutex m_toolsMutex;
    SessionTools m_tools; // guarded by m_toolsMutex
};

} // namespace quorvane::core
