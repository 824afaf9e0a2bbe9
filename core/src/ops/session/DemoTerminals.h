/// The demo peer's terminals of one session, by terminal id: each a local shell on a
/// pseudo-terminal, started in the peer's folder. Reports through "terminal_response" events:
/// "opened" (with "success" and "message"), "data" (the output, base64), "closed" (with
/// "exit_code") and "error". Owned by the Session; its methods run on the session's worker.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvane::core {

class DemoFileSystem;
class EventChannel;
class PtyShell;

class DemoTerminals
{
public:
    DemoTerminals(EventChannel &events, const DemoFileSystem &files, std::string shell);
    ~DemoTerminals(); ///< closeAll()

    /// Opens the terminal, or re-attaches to it when it still runs; answers with "opened".
    void open(int32_t id, uint32_t rows, uint32_t cols);
    // Throw std::runtime_error for a terminal that is not open, and for a refused size.
    void input(int32_t id, std::string_view data);
    void resize(int32_t id, uint32_t rows, uint32_t cols);
    /// Ends the terminal's shell and reports "closed"; a terminal that is not open is ignored.
    void close(int32_t id);
    /// Ends every shell without reports: the session's stream is ending.
    void closeAll();

private:
    /// A "terminal_response" of that type, with the keys of `extra`.
    void post(const char *type, int32_t id, const nlohmann::ordered_json &extra = {});
    std::shared_ptr<PtyShell> running(int32_t id) const;

    EventChannel &m_events;
    const DemoFileSystem &m_files;
    const std::string m_shell;
    mutable std::mutex m_mutex;
    std::map<int32_t, std::shared_ptr<PtyShell>> m_shells; // guarded by m_mutex
};

} // namespace quorvane::core
