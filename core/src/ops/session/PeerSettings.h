/// What the session family keeps per peer: session options, toggles, view and input settings
/// and UI options. They persist as the peer's options in the peer book, beside what the main
/// family keeps of the peer, except values under a key that names a password ("os-password", a
/// remembered "password"): those stay in this process's memory only and are gone when it ends, as
/// the stand-in has no secret store and a password must not sit in a plain file. Safe from any
/// thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "PeerBook.h"

namespace quorvane::core {

class Core;
class OptionStore;

class PeerSettings
{
public:
    explicit PeerSettings(Core &core);

    std::optional<std::string> get(const std::string &peerId, const std::string &key) const;
    /// The empty text removes the value.
    void set(const std::string &peerId, const std::string &key, const std::string &value);

    static bool isSecret(const std::string &key);

private:
    PeerBook peers() const;

    Core &m_core;
    mutable std::mutex m_mutex;
    /// (data folder, peer id, key) -> value; the folder keeps tests' stores apart.
    std::map<std::tuple<std::string, std::string, std::string>, std::string> m_secrets;
};

} // namespace quorvane::core
