#include "PeerSettings.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "Core.h"

namespace quorvane::core {

namespace {

nlohmann::ordered_json peerObject(const OptionStore &store, const std::string &peerId)
{
    const std::string text = store.get(peerId);
    if (text.empty())
        return nlohmann::ordered_json::object();
    auto object = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!object.is_object()) {
        std::cerr << "quorvane: the settings of peer " << peerId << " are unreadable; ignored\n";
        return nlohmann::ordered_json::object();
    }
    return object;
}

} // namespace

PeerSettings::PeerSettings(Core &core)
    : m_core(core)
{
}

bool PeerSettings::isSecret(const std::string &key)
{
    return key.find("password") != std::string::npos;
}

std::shared_ptr<OptionStore> PeerSettings::store() const
{
    return m_core.store("session_peers");
}

std::optional<std::string> PeerSettings::get(
    const std::string &peerId, const std::string &key) const
{
    std::lock_guard lock(m_mutex);
    if (isSecret(key)) {
        auto it = m_secrets.find({m_core.config().dataDir(), peerId, key});
        return it == m_secrets.end() ? std::nullopt : std::optional(it->second);
    }
    const nlohmann::ordered_json object = peerObject(*store(), peerId);
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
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
    const auto peers = store();
    nlohmann::ordered_json object = peerObject(*peers, peerId);
    if (value.empty())
        object.erase(key);
    else
        object[key] = value;
    peers->set(peerId, object.empty() ? std::string() : object.dump());
}

} // namespace quorvane::core
