/*
 * Splits a peer's settings by key: secret ones live in a map in memory, the others go to the peer
 * book in the core's "peers" store. One mutex covers both paths, and an empty value means unset in
 * either.
 */
#include "PeerSettings.h"

#include "Core.h"

namespace quorvane::core {

PeerSettings::PeerSettings(Core &core)
    : m_core(core)
{
}

bool PeerSettings::isSecret(const std::string &key)
{
    // Matches anywhere in the key, so "os-password" and "ui:password" count too; the match is
    // case-sensitive.
    return key.find("password") != std::string::npos;
}

PeerBook PeerSettings::peers() const
{
    return PeerBook(m_core.store("peers"));
}

std::optional<std::string> PeerSettings::get(
    const std::string &peerId, const std::string &key) const
{
    std::lock_guard lock(m_mutex);
    if (isSecret(key)) {
        auto it = m_secrets.find({m_core.config().dataDir(), peerId, key});
        return it == m_secrets.end() ? std::nullopt : std::optional(it->second);
    }
    std::string value = peers().option(peerId, key);
    // The book's empty answer is turned into nothing, so callers can apply their own default with
    // value_or.
    if (value.empty())
        return std::nullopt;
    return value;
}

void PeerSettings::set(const std::string &peerId, const std::string &key, const std::string &value)
{
    std::lock_guard lock(m_mutex);
    if (isSecret(key)) {
        const auto at = std::make_tuple(m_core.config().dataDir(), peerId, key);
        if (value.empty())
            m_secrets.erase(at);
        else
            m_secrets[at] = value;
        return;
    }
    peers().setOption(peerId, key, value);
}

} // namespace quorvane::core
