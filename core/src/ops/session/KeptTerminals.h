/// The demo peer's shells that outlive their connection: where a shell's output goes (the
/// session that shows it, or, while none does, a capped buffer the next session gets first),
/// and the shells a peer keeps running for its next connection when "terminal-persistent" was
/// on. Shared by the sessions and the shells' reading threads; thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::core {

class PtyShell;

class TerminalRoute
{
public:
    using Output = std::function<void(std::string_view bytes)>;
    using Exited = std::function<void(int exitCode)>;
    /// Output kept while no session shows the shell: its newest bytes, whole characters.
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    /// From now on the output goes to `output`; `first` gets what was kept meanwhile (under the
    /// route's lock, so nothing can come between).
    void attach(Output output, Exited exited, const std::function<void(std::string kept)> &first);
    /// From now on the output is kept.
    void detach();

    /// From the reading thread.
    void deliver(std::string_view bytes);
    void exited(int exitCode);

private:
    std::mutex m_mutex;
    Output m_output; // guarded by m_mutex
    Exited m_exited; // guarded by m_mutex
    std::string m_kept; // guarded by m_mutex
};

struct KeptTerminal {
    std::shared_ptr<PtyShell> shell;
    std::shared_ptr<TerminalRoute> route;
};

class KeptTerminals
{
public:
    KeptTerminals() = default;
    ~KeptTerminals(); ///< ends every kept shell
    KeptTerminals(const KeptTerminals &) = delete;
    KeptTerminals &operator=(const KeptTerminals &) = delete;

    void keep(const std::string &peerId, int32_t id, KeptTerminal terminal);
    /// The kept shell of that terminal, taken out; none when there is none.
    std::optional<KeptTerminal> take(const std::string &peerId, int32_t id);
    /// The ids of the peer's kept shells that still run, ascending.
    std::vector<int32_t> ids(const std::string &peerId) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::map<int32_t, KeptTerminal>> m_kept; // guarded by m_mutex
};

} // namespace quorvane::core
