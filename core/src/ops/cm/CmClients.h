/// The clients connected to this machine, as the connection manager sees them: one client
/// record per connection id, in arrival order, plus the time of each client's last click on
/// this machine (for the click guard). Thread-safe.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::core {

class CmClients
{
public:
    using Record = nlohmann::ordered_json;

    /// The permission names, the same words as the permission keys of a record.
    static const std::vector<std::string> &permissionNames();

    /// Adds a client with the next connection id. `fields` may set any key of the record to a
    /// value of the same JSON type ("name", "peer_id", "authorized", permissions, …); throws
    /// std::invalid_argument for an unknown key or a wrong type.
    Record add(const nlohmann::json &fields);
    /// Changes the client's record; the changed record, or nothing for an unknown id.
    std::optional<Record> update(int32_t id, const std::function<void(Record &)> &change);
    std::optional<Record> find(int32_t id) const;
    bool remove(int32_t id);

    nlohmann::ordered_json list() const;
    std::size_t size() const;
    void clear();

    void setLastClick(int32_t id, double epochMs);
    /// The last click of the client, 0 when it never clicked.
    double lastClick(int32_t id) const;

private:
    mutable std::mutex m_mutex;
    std::vector<Record> m_clients; // guarded by m_mutex
    std::map<int32_t, double> m_lastClick; // guarded by m_mutex
    int32_t m_nextId = 1; // guarded by m_mutex
};

} // namespace quorvane::core
