/// Small types the session family shares: the kind of a connection and what joined sessions share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvane::core {

/// The kind of a session's connection. The numbers are the indices the application passes to
/// peer_get_sessions_count.
enum class ConnKind : int32_t {
    Default = 0, ///< remote control
    FileTransfer = 1,
    PortForward = 2,
    Rdp = 3,
    ViewCamera = 4,
    Terminal = 5,
};

/// Remote control and camera sessions show displays; the other kinds have none.
inline bool showsDisplays(ConnKind kind)
{
    return kind == ConnKind::Default || kind == ConnKind::ViewCamera;
}

/// One connection to the demo peer. A session of another window that shows some displays of it
/// joins it (session_add_existed_sync) and shares its login.
struct Connection {
    std::string peerId;
    ConnKind kind = ConnKind::Default;
    std::string connSessionId; ///< what session_get_conn_session_id reports
    std::string token; ///< lets a new connection to the same peer skip the password
    std::atomic<bool> authorized {false};
    /// The second factor was given (or the peer asks for none).
    std::atomic<bool> secondFactorPassed {false};

    static std::shared_ptr<Connection> open(std::string peerId, ConnKind kind);
};

/// `bytes` random bytes as lower-case hex.
std::string randomHex(std::size_t bytes);

} // namespace quorvane::core
