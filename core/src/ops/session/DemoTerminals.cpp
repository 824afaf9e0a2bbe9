/*
 * Runs a session's terminals as local shells and turns their output into events. Opening tries a
 * running shell of this session, then one kept from an earlier session, and only then starts a new
 * one. Output passes from the shell through its TerminalRoute to this object, and the route can be
 * detached and attached again while the shell runs on. The map of shells is shared under a mutex,
 * but shells are closed, resized and written to after it is released.
 */
#include "DemoTerminals.h"

#include <stdexcept>

#include "Base64.h"
#include "DemoFileSystem.h"
#include "EventChannel.h"
#include "KeptTerminals.h"
#include "PtyShell.h"

namespace quorvane::core {

DemoTerminals::DemoTerminals(EventChannel &events, const DemoFileSystem &files, std::string shell)
    : m_events(events)
    , m_files(files)
    , m_shell(std::move(shell))
{
}

DemoTerminals::~DemoTerminals()
{
    closeAll();
}

void DemoTerminals::keepOnEnd(
    KeptTerminals &kept, std::string peerId, std::function<bool()> persistent)
{
    // Only the address is stored, and closeAll(), which the destructor also runs, uses it, so the
    // kept terminals must outlive this object. Without this call closeAll() ends every shell.
    m_kept = &kept;
    m_peerId = std::move(peerId);
    m_persistent = std::move(persistent);
}

void DemoTerminals::post(const char *type, int32_t id, const nlohmann::ordered_json &extra)
{
    nlohmann::ordered_json event = namedEvent("terminal_response");
    event["type"] = type;
    event["terminal_id"] = id;
    for (const auto &[key, value] : extra.items())
        event[key] = value;
    m_events.postEvent(event);
}

nlohmann::ordered_json DemoTerminals::keptIds() const
{
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    if (m_kept) {
        for (const int32_t id : m_kept->ids(m_peerId))
            ids.push_back(id);
    }
    return ids;
}

// Returns a shared pointer, so the shell stays alive for the caller even if its entry is removed
// meanwhile. A shell that has ended but is still in the map counts as not open.
std::shared_ptr<PtyShell> DemoTerminals::running(int32_t id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_shells.find(id);
    if (it == m_shells.end() || !it->second.shell->isRunning())
        throw std::runtime_error("terminal " + std::to_string(id) + " is not open");
    return it->second.shell;
}

// The callbacks hold a bare `this`, so a route that outlives this object must be detached first,
// as closeAll() does. `first` goes along to attach() to receive the output kept so far.
void DemoTerminals::route(
    int32_t id, TerminalRoute &route, const std::function<void(std::string kept)> &first)
{
    route.attach(
        [this, id](std::string_view bytes) {
            // Shell output can be any bytes, including half a multi-byte character, which a JSON
            // string cannot carry; base64 can.
            post("data", id, {{"data", base64Encode(bytes)}});
        },
        [this, id](int exitCode) {
            post("closed", id, {{"exit_code", exitCode}});
        },
        first);
}

void DemoTerminals::open(int32_t id, uint32_t rows, uint32_t cols)
{
    std::shared_ptr<PtyShell> ended;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_shells.find(id);
        if (it != m_shells.end() && it->second.shell->isRunning()) {
            post(
                "opened", id, {{"success", true}, {"message", "Reconnected to existing terminal"}});
            return;
        }
        if (it != m_shells.end()) {
            // Moved out so that the close below, which waits for a thread, runs after the lock is
            // released.
            ended = std::move(it->second.shell);
            m_shells.erase(it);
        }
    }
    if (ended)
        ended->close(); // its end was reported already; this joins its thread

    // A shell the peer kept from an earlier connection comes back with what it printed since.
    if (std::optional<KeptTerminal> kept = m_kept ? m_kept->take(m_peerId, id) : std::nullopt) {
        // A kept shell whose program has ended is closed, and control goes on to start a new one
        // under the same id.
        if (kept->shell->isRunning()) {
            std::shared_ptr<TerminalRoute> shellRoute = kept->route;
            {
                std::lock_guard lock(m_mutex);
                m_shells[id] = {kept->shell, shellRoute};
            }
            // "opened" is posted from inside the attach callback, ahead of the replayed output, so
            // the session learns of the terminal before its first data.
            route(id, *shellRoute, [&](std::string output) {
                nlohmann::ordered_json opened = {{"success", true},
                    {"message",
                        output.empty() ? "Reconnected to existing terminal"
                                       : "Reconnected to existing terminal with pending output"},
                    {"persistent_sessions", keptIds()}};
                if (!output.empty())
                    opened["replay_terminal_output"] = true;
                post("opened", id, opened);
                if (!output.empty())
                    post("data", id, {{"data", base64Encode(output)}});
            });
            try {
                // The new session may have another window size than the one the shell was kept
                // with. Zero means unspecified here and falls back to 24 rows or 80 columns,
                // unlike in resize(), which refuses it.
                kept->shell->resize(rows == 0 ? 24 : rows, cols == 0 ? 80 : cols);
            } catch (const std::exception &) {
                // the program keeps its old size
            }
            return;
        }
        kept->shell->close();
    }

    std::shared_ptr<PtyShell> shell;
    // A missing folder or a shell that fails to start is answered with "success" false; nothing
    // has entered the map yet, so the id can be opened again.
    try {
        m_files.ensureRoot();
        shell = std::make_shared<PtyShell>(
            m_shell, m_files.root(), rows == 0 ? 24 : rows, cols == 0 ? 80 : cols);
    } catch (const std::exception &error) {
        post("opened", id, {{"success", false}, {"message", error.what()}});
        return;
    }
    auto shellRoute = std::make_shared<TerminalRoute>();
    post("opened", id,
        {{"success", true}, {"message", "Terminal opened"},
            {"service_id", "demo-terminal-" + std::to_string(id)},
            {"persistent_sessions", keptIds()}});
    {
        std::lock_guard lock(m_mutex);
        m_shells[id] = {shell, shellRoute};
    }
    // "opened" goes first: output only starts after it.
    route(id, *shellRoute, [](const std::string &) {});
    // These callbacks hold the shared route and not this object, so a kept shell can go on
    // delivering after the session is gone.
    shell->startReading([shellRoute](std::string_view bytes) { shellRoute->deliver(bytes); },
        [shellRoute](int exitCode) { shellRoute->exited(exitCode); });
}

void DemoTerminals::input(int32_t id, std::string_view data)
{
    running(id)->write(data);
}

void DemoTerminals::resize(int32_t id, uint32_t rows, uint32_t cols)
{
    if (rows == 0 || cols == 0)
        throw std::runtime_error("a terminal has at least one row and one column");
    running(id)->resize(rows, cols);
}

void DemoTerminals::close(int32_t id)
{
    std::shared_ptr<PtyShell> shell;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_shells.find(id);
        if (it == m_shells.end())
            return;
        // Once the entry is gone, input() and resize() report the id as not open, even while the
        // shell is still ending.
        shell = std::move(it->second.shell);
        m_shells.erase(it);
    }
    // "closed" is posted here only when close() returns an exit code.
    if (const std::optional<int> exitCode = shell->close())
        post("closed", id, {{"exit_code", *exitCode}});
}

void DemoTerminals::closeAll()
{
    std::map<int32_t, Terminal> shells;
    {
        std::lock_guard lock(m_mutex);
        // Takes all terminals in one step, so the slow work below needs no lock and a second call,
        // such as the destructor's, finds nothing left.
        shells.swap(m_shells);
    }
    // Asked once, so all terminals of this session meet the same decision.
    const bool keep = m_kept && m_persistent && m_persistent();
    for (auto &[id, terminal] : shells) {
        if (keep && terminal.shell->isRunning()) {
            terminal.route->detach(); // from now on its output waits for the next connection
            m_kept->keep(m_peerId, id, {terminal.shell, terminal.route});
        } else {
            // Detached before closing, so the end of the shell is not reported as an event.
            terminal.route->detach();
            terminal.shell->close();
        }
    }
}

} // namespace quorvane::core
