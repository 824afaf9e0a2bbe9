/// The peers this machine knows, kept in the option store "peers": one JSON record per peer id
/// with its options, its UI options (window frames), what it reported about itself ("info"), its
/// port-forward rules and when a session last reached it. Shared by the main and session
/// families; safe from any thread (every change is a read-modify-write under the store's lock).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "OptionStore.h"

namespace quorvane::core {

class PeerBook
{
public:
    explicit PeerBook(std::shared_ptr<OptionStore> store);

    /// A per-peer option; empty when unset.
    std::string option(const std::string &id, const std::string &key) const;
    void setOption(const std::string &id, const std::string &key, const std::string &value);
    std::string uiOption(const std::string &id, const std::string &key) const;
    void setUiOption(const std::string &id, const std::string &key, const std::string &value);

    /// The peer's record as callers read it: {"info": {...}, "port_forwards": [[local, host,
    /// remote], ...], "access_time": ms}; a peer never seen answers the empty form.
    nlohmann::ordered_json record(const std::string &id) const;
    void setPortForwards(const std::string &id, const nlohmann::json &rules);

    /// A session reached the peer: keeps what it reported (username, hostname, platform), stamps
    /// the access time and marks the peer as newly stored.
    void remember(const std::string &id, const nlohmann::json &info);

    /// Ids of the peers sessions reached, most recent first.
    std::vector<std::string> recentIds() const;
    /// The peer in the full peer form that peer lists read ("id", "username", "hostname", …).
    nlohmann::ordered_json peerListForm(const std::string &id) const;
    /// Ids marked newly stored since the last call; clears the marks.
    std::vector<std::string> takeNewlyStored();

private:
    nlohmann::json load(const std::string &id) const;
    void change(const std::string &id, const std::function<void(nlohmann::json &)> &edit);

    std::shared_ptr<OptionStore> m_store;
};

} // namespace quorvane::core
