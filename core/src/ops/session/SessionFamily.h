/// What the handlers of the session family share, and the helpers they are registered with.
/// Made once, when the core registers its operations, and never destroyed (like the core), so
/// the threads of sessions still open at exit never outlive it.
#pragma once

#include <optional>

#include "Core.h"
#include "FrameGraveyard.h"
#include "InputLogFile.h"
#include "KeptTerminals.h"
#include "PeerSettings.h"
#include "SessionRegistry.h"

namespace quorvane::core {

struct SessionFamily {
    explicit SessionFamily(Core &core)
        : core(core)
        , settings(core)
    {
    }

    Core &core;
    SessionRegistry sessions;
    FrameGraveyard graveyard;
    PeerSettings settings;
    InputLogFile inputLog;
    /// Shells the peers keep running between connections ("terminal-persistent").
    KeptTerminals keptTerminals;
};

using SessionHandler = std::function<Reply(Session &session, Call &call)>;

/// Registers the handler of an operation that acts on a live session (added, not closed, not
/// ended by the peer). A call that names none is answered with `orElse`, by default the failure
/// "NO_SESSION".
void onSession(SessionFamily &family, OpId op, SessionHandler handler,
    std::optional<Reply> orElse = std::nullopt);

/// Success for the empty text, else the failure "INVALID_ARGUMENT" with that text.
Reply refusedOr(const std::string &why, Reply ok = Reply::ok());

/// The session a control request names under "sessionId"; throws std::invalid_argument when
/// it names none.
std::shared_ptr<Session> sessionOf(SessionFamily &family, const nlohmann::json &request);

// Each file registers the handlers of one group of operations.
void registerConnectionOps(SessionFamily &family);
void registerDisplayOps(SessionFamily &family);
void registerOptionOps(SessionFamily &family);
void registerViewSettingOps(SessionFamily &family);
void registerPeerPlatformOps(SessionFamily &family);
void registerInputOps(SessionFamily &family);
void registerFileOps(SessionFamily &family);
void registerFileJobOps(SessionFamily &family);
void registerTerminalChatOps(SessionFamily &family);
void registerToolOps(SessionFamily &family);

} // namespace quorvane::core
