/*
 * Holds the sessions under one mutex, in a map for lookup by id and a list that keeps the order in
 * which they were added. Questions across sessions go through live(), which walks that list and
 * leaves out ended sessions. Removed ids move to a bounded memory of closed ones.
 */
#include "SessionRegistry.h"

#include <algorithm>

namespace quorvane::core {

bool SessionRegistry::add(std::shared_ptr<Session> session)
{
    std::lock_guard lock(m_mutex);
    // Copied before the next statement moves the session away.
    const Uuid id = session->id();
    if (!m_sessions.emplace(id, std::move(session)).second)
        return false;
    m_order.push_back(id);
    return true;
}

std::shared_ptr<Session> SessionRegistry::find(const Uuid &id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(id);
    return it == m_sessions.end() ? nullptr : it->second;
}

std::shared_ptr<Session> SessionRegistry::remove(const Uuid &id)
{
    std::lock_guard lock(m_mutex);
    // An id is remembered even if no session has it, and a repeated removal does not queue it
    // twice.
    if (m_closed.insert(id).second) {
        m_closedOrder.push_back(id);
        // The 4097th closed id pushes out the oldest, for which wasClosed() is false again.
        if (m_closedOrder.size() > kClosedIdsKept) {
            m_closed.erase(m_closedOrder.front());
            m_closedOrder.pop_front();
        }
    }
    auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return nullptr;
    // Handing the pointer to the caller keeps the session's destructor, which runs end(), from
    // running under m_mutex.
    std::shared_ptr<Session> session = std::move(it->second);
    m_sessions.erase(it);
    std::erase(m_order, id);
    return session;
}

bool SessionRegistry::wasClosed(const Uuid &id) const
{
    std::lock_guard lock(m_mutex);
    return m_closed.count(id) != 0;
}

std::vector<std::shared_ptr<Session>> SessionRegistry::removeAll()
{
    std::vector<Uuid> ids;
    {
        std::lock_guard lock(m_mutex);
        // A copy is needed because remove() takes the mutex itself and changes m_order.
        ids = m_order;
    }
    std::vector<std::shared_ptr<Session>> removed;
    for (const Uuid &id : ids) {
        // An id that another thread removed in the meantime gives null and is skipped.
        if (auto session = remove(id))
            removed.push_back(std::move(session));
    }
    return removed;
}

std::vector<std::shared_ptr<Session>> SessionRegistry::live() const
{
    std::vector<std::shared_ptr<Session>> sessions;
    for (const Uuid &id : m_order) {
        // at() relies on m_order and m_sessions holding the same ids, so add() and remove() must
        // change both under one lock.
        const auto &session = m_sessions.at(id);
        if (!session->hasEnded())
            sessions.push_back(session);
    }
    return sessions;
}

std::size_t SessionRegistry::count(const std::string &peerId, ConnKind kind) const
{
    std::lock_guard lock(m_mutex);
    const auto sessions = live();
    return std::size_t(std::count_if(sessions.begin(), sessions.end(),
        [&](const auto &s) { return s->peerId() == peerId && s->kind() == kind; }));
}

bool SessionRegistry::isLastOfConnection(const Uuid &id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(id);
    // An unknown or already removed id counts as the last of its connection.
    if (it == m_sessions.end())
        return true;
    const auto &connection = it->second->connection();
    const auto sessions = live();
    return std::none_of(sessions.begin(), sessions.end(),
        [&](const auto &s) { return s->id() != id && s->connection() == connection; });
}

std::shared_ptr<Connection> SessionRegistry::joinable(
    const std::string &peerId, ConnKind kind) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &session : live()) {
        if (session->peerId() == peerId && session->kind() == kind)
            return session->connection();
    }
    return nullptr;
}

std::shared_ptr<Connection> SessionRegistry::byToken(
    const std::string &peerId, const std::string &token) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &session : live()) {
        // Unlike joinable(), this accepts a session of any kind.
        if (session->peerId() == peerId && session->connection()->token == token)
            return session->connection();
    }
    return nullptr;
}

} // namespace quorvane::core
