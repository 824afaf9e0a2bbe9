/// The demo peer's terminals of one session, by terminal id: each a local shell on a
/// pseudo-terminal, started in the peer's folder. Reports through "terminal_response" events:
/// "opened" (with "success" and "message"), "data" (the output, base64), "closed" (with
/// "exit_code") and "error". With "terminal-persistent" on for the peer, the shells outlive the
/// session: its end hands them to the peer's kept terminals, and the next session's open of such
/// a terminal re-attaches it, replaying the output kept meanwhile. Owned by the Session; its
/// methods run on the session's worker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvane::core {

class DemoFileSystem;
class EventChannel;
class KeptTerminals;
class PtyShell;
class TerminalRoute;

class DemoTerminals
{
public:
    DemoTerminals(EventChannel &events, const DemoFileSystem &files, std::string shell);
    ~DemoTerminals(); ///< closeAll()

    /// At the session's end, while `persistent` says so, the shells go to `kept` under `peerId`
    /// instead of ending.
    void keepOnEnd(KeptTerminals &kept, std::string peerId, std::function<bool()> persistent);

    /// Opens the terminal, or re-attaches to it when it still runs (here, or kept for the peer);
    /// answers with "opened", which lists the peer's kept terminals.
    void open(int32_t id, uint32_t rows, uint32_t cols);
    // Throw std::runtime_error for a terminal that is not open, and for a refused size.
    void input(int32_t id, std::string_view data);
    void resize(int32_t id, uint32_t rows, uint32_t cols);
    /// Ends the terminal's shell and reports "closed"; a terminal that is not open is ignored.
    void close(int32_t id);
    /// Ends every shell without reports (or keeps them for the peer): the session's stream is
    /// ending.
    void closeAll();

private:
    /// A "terminal_response" of that type, with the keys of `extra`.
    void post(const char *type, int32_t id, const nlohmann::ordered_json &extra = {});
    std::shared_ptr<PtyShell> running(int32_t id) const;
    /// Shows the shell's output and end as this session's events.
    void route(
        int32_t id, TerminalRoute &route, const std::function<void(std::string kept)> &first);
    nlohmann::ordered_json keptIds() const;

    struct Terminal {
        std::shared_ptr<PtyShell> shell;
        std::shared_ptr<TerminalRoute> route;
    };

    EventChannel &m_events;
    const DemoFileSystem &m_files;
    const std::string m_shell;
    mutable std::mutex m_mutex;
    std::map<int32_t, Terminal> m_shells; // guarded by m_mutex
    KeptTerminals *m_kept = nullptr;
    std::string m_peerId;
    std::function<bool()> m_persistent;
};

} // namespace quorvane::core
