/// The sessions of this process by session id, with what the application asks across them: how
/// many sessions a peer has of one kind, whether a session is the last of its connection, which
/// connection a new window may join. Remembers the ids of closed sessions. Safe from any thread.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Session.h"

namespace quorvane::core {

class SessionRegistry
{
public:
    /// False when the id is taken.
    bool add(std::shared_ptr<Session> session);
    std::shared_ptr<Session> find(const Uuid &id) const;
    /// Takes the session out; its id counts as closed from now on.
    std::shared_ptr<Session> remove(const Uuid &id);
    bool wasClosed(const Uuid &id) const;
    /// Takes every session out (tests: a clean start).
    std::vector<std::shared_ptr<Session>> removeAll();

    /// Live sessions to the peer of that kind.
    std::size_t count(const std::string &peerId, ConnKind kind) const;
    /// Whether no other live session shares the session's connection.
    bool isLastOfConnection(const Uuid &id) const;
    /// The connection of the oldest live session to the peer of that kind, for a window that
    /// joins it.
    std::shared_ptr<Connection> joinable(const std::string &peerId, ConnKind kind) const;
    /// The connection to the peer that issued this token, if it is still live.
    std::shared_ptr<Connection> byToken(const std::string &peerId, const std::string &token) const;

private:
    static constexpr std::size_t kClosedIdsKept = 4096;

    std::vector<std::shared_ptr<Session>> live() const; // with m_mutex held

    mutable std::mutex m_mutex;
    std::map<Uuid, std::shared_ptr<Session>> m_sessions; // guarded by m_mutex
    std::vector<Uuid> m_order; // ids by age; guarded by m_mutex
    std::set<Uuid> m_closed; // guarded by m_mutex
    std::deque<Uuid> m_closedOrder; // guarded by m_mutex
};

} // namespace quorvane::core
