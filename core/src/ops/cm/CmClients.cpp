/*
 * Holds each client as one ordered JSON object in a vector, with click times in a separate map
 * under the same ids, all behind one mutex. Callers get copies, so a stored record changes only
 * through update. Ids come from a counter that clear leaves alone, so an id is not handed out
 * again after the list is emptied.
 */
#include "CmClients.h"

#include <algorithm>
#include <stdexcept>

namespace quorvane::core {

namespace {

/// A demo client: a remote-control connection waiting for the local user's answer, with every
/// permission on. Keys in the order the application's record lists them.
CmClients::Record defaultRecord(int32_t id)
{
    // These defaults also decide what add accepts: a key missing here is refused, and the value's
    // JSON type here is the one a caller must match.
    return {{"id", id}, {"authorized", false}, {"is_file_transfer", false},
        {"is_view_camera", false}, {"is_terminal", false}, {"port_forward", ""},
        {"name", "Demo Visitor"}, {"avatar", ""}, {"peer_id", "987654321"}, {"keyboard", true},
        {"clipboard", true}, {"audio", true}, {"file", true}, {"restart", true},
        {"recording", true}, {"block_input", true}, {"privacy_mode", false},
        {"disconnected", false}, {"from_switch", false}, {"in_voice_call", false},
        {"incoming_voice_call", false}};
}

} // namespace

const std::vector<std::string> &CmClients::permissionNames()
{
    // Never destroyed, like the core: workers read it until the process is gone.
    static const std::vector<std::string> &names = *new std::vector<std::string> {"keyboard",
        "clipboard", "audio", "file", "restart", "recording", "block_input", "privacy_mode"};
    return names;
}

CmClients::Record CmClients::add(const nlohmann::json &fields)
{
    std::lock_guard lock(m_mutex);
    Record record = defaultRecord(m_nextId);
    // Fields go into a local record, so one that is refused throws before the list or the id
    // counter has changed. For example, {"audio": 1} fails because a number is not a boolean.
    for (const auto &[key, value] : fields.items()) {
        const auto it = record.find(key);
        if (key == "id" || it == record.end())
            throw std::invalid_argument("a client record has no key '" + key + "' to set");
        if (it->type() != value.type())
            throw std::invalid_argument("the client key '" + key + "' takes a " + it->type_name());
        *it = value;
    }
    ++m_nextId;
    m_clients.push_back(record);
    return record;
}

std::optional<CmClients::Record> CmClients::update(
    int32_t id, const std::function<void(Record &)> &change)
{
    std::lock_guard lock(m_mutex);
    // The callback runs with the mutex held and must not call back into this object, since the
    // mutex is not recursive.
    for (Record &record : m_clients) {
        if (record["id"] == id) {
            change(record);
            return record;
        }
    }
    return std::nullopt;
}

std::optional<CmClients::Record> CmClients::find(int32_t id) const
{
    std::lock_guard lock(m_mutex);
    for (const Record &record : m_clients) {
        if (record["id"] == id)
            return record;
    }
    return std::nullopt;
}

bool CmClients::remove(int32_t id)
{
    std::lock_guard lock(m_mutex);
    m_lastClick.erase(id);
    return std::erase_if(m_clients, [id](const Record &r) { return r["id"] == id; }) > 0;
}

nlohmann::ordered_json CmClients::list() const
{
    std::lock_guard lock(m_mutex);
    return nlohmann::ordered_json(m_clients);
}

std::size_t CmClients::size() const
{
    std::lock_guard lock(m_mutex);
    return m_clients.size();
}

void CmClients::clear()
{
    std::lock_guard lock(m_mutex);
    m_clients.clear();
    m_lastClick.clear();
}

void CmClients::setLastClick(int32_t id, double epochMs)
{
    std::lock_guard lock(m_mutex);
    // Stored without checking that the id is listed; the caller does that.
    m_lastClick[id] = epochMs;
}

double CmClients::lastClick(int32_t id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_lastClick.find(id);
    return it == m_lastClick.end() ? 0.0 : it->second;
}

} // namespace quorvane::core
