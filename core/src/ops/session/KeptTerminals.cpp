/*
 * Routes shell output to the attached session or into a capped buffer, and stores running shells
 * by peer and terminal id between connections. The route's lock serialises attach, detach, deliver
 * and exited, so output reaches either the callback or the buffer, in order. Each callback runs
 * under that non-recursive lock and must not call back into the same route.
 */
#include "KeptTerminals.h"

#include <utility>

#include "PtyShell.h"

namespace quorvane::core {

namespace {

/// Drops the oldest bytes beyond `limit`, and then the rest of a character cut in two.
void keepNewest(std::string &bytes, std::size_t limit)
{
    if (bytes.size() <= limit)
        return;
    std::size_t from = bytes.size() - limit;
    // UTF-8 continuation bytes look like 10xxxxxx. With limit 3, the five bytes of "xéab" start
    // the cut at é's second byte; the loop steps over it and "ab" stays.
    while (from < bytes.size() && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80)
        ++from;
    bytes.erase(0, from);
}

} // namespace

void TerminalRoute::attach(
    Output output, Exited exited, const std::function<void(std::string kept)> &first)
{
    std::lock_guard lock(m_mutex);
    first(std::exchange(m_kept, {}));
    m_output = std::move(output);
    m_exited = std::move(exited);
}

void TerminalRoute::detach()
{
    // Waits for a delivery in progress, so the old session's callbacks no longer run once this
    // returns.
    std::lock_guard lock(m_mutex);
    m_output = nullptr;
    m_exited = nullptr;
}

void TerminalRoute::deliver(std::string_view bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_output) {
        m_output(bytes);
        return;
    }
    m_kept.append(bytes);
    keepNewest(m_kept, kKeptBytes);
}

void TerminalRoute::exited(int exitCode)
{
    std::lock_guard lock(m_mutex);
    if (m_exited)
        m_exited(exitCode);
}

KeptTerminals::~KeptTerminals()
{
    for (auto &[peer, terminals] : m_kept) {
        for (auto &[id, terminal] : terminals)
            terminal.shell->close();
    }
}

void KeptTerminals::keep(const std::string &peerId, int32_t id, KeptTerminal terminal)
{
    // Closed only after the lock is released, so a slow close does not hold up other users of the
    // map. It stays null when the slot is new.
    std::shared_ptr<PtyShell> replaced;
    {
        std::lock_guard lock(m_mutex);
        KeptTerminal &slot = m_kept[peerId][id];
        replaced = std::exchange(slot.shell, std::move(terminal.shell));
        slot.route = std::move(terminal.route);
    }
    if (replaced)
        replaced->close();
}

std::optional<KeptTerminal> KeptTerminals::take(const std::string &peerId, int32_t id)
{
    std::lock_guard lock(m_mutex);
    auto peer = m_kept.find(peerId);
    if (peer == m_kept.end())
        return std::nullopt;
    auto it = peer->second.find(id);
    if (it == peer->second.end())
        return std::nullopt;
    // Ownership leaves the map here, so the destructor will no longer close this shell.
    KeptTerminal taken = std::move(it->second);
    peer->second.erase(it);
    return taken;
}

std::vector<int32_t> KeptTerminals::ids(const std::string &peerId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<int32_t> running;
    if (auto peer = m_kept.find(peerId); peer != m_kept.end()) {
        for (const auto &[id, terminal] : peer->second) {
            // A shell that ended stays in the map until it is taken or replaced, so it is filtered
            // out here.
            if (terminal.shell->isRunning())
                running.push_back(id);
        }
    }
    return running;
}

} // namespace quorvane::core
