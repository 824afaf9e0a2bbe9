#include "DemoTerminals.h"

#include <stdexcept>

#include "Base64.h"
#include "DemoFileSystem.h"
#include "EventChannel.h"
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

void DemoTerminals::post(const char *type, int32_t id, const nlohmann::ordered_json &extra)
{
    nlohmann::ordered_json event = namedEvent("terminal_response");
    event["type"] = type;
    event["terminal_id"] = id;
    for (const auto &[key, value] : extra.items())
        event[key] = value;
    m_events.postEvent(event);
}

std::shared_ptr<PtyShell> DemoTerminals::running(int32_t id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_shells.find(id);
    if (it == m_shells.end() || !it->second->isRunning())
        throw std::runtime_error("terminal " + std::to_string(id) + " is not open");
    return it->second;
}

void DemoTerminals::open(int32_t id, uint32_t rows, uint32_t cols)
{
    std::shared_ptr<PtyShell> ended;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_shells.find(id);
        if (it != m_shells.end() && it->second->isRunning()) {
            post(
                "opened", id, {{"success", true}, {"message", "Reconnected to existing terminal"}});
            return;
        }
        if (it != m_shells.end()) {
            ended = std::move(it->second);
            m_shells.erase(it);
        }
    }
    if (ended)
        ended->close(); // its end was reported already; this joins its thread

    std::shared_ptr<PtyShell> shell;
    try {
        m_files.ensureRoot();
        shell = std::make_shared<PtyShell>(
            m_shell, m_files.root(), rows == 0 ? 24 : rows, cols == 0 ? 80 : cols);
    } catch (const std::exception &error) {
        post("opened", id, {{"success", false}, {"message", error.what()}});
        return;
    }
    post("opened", id,
        {{"success", true}, {"message", "Terminal opened"},
            {"service_id", "demo-terminal-" + std::to_string(id)},
            {"persistent_sessions", nlohmann::ordered_json::array()}});
    {
        std::lock_guard lock(m_mutex);
        m_shells[id] = shell;
    }
    // "opened" goes first: output only starts after it.
    shell->startReading(
        [this, id](std::string_view bytes) {
            post("data", id, {{"data", base64Encode(bytes)}});
        },
        [this, id](int exitCode) {
            post("closed", id, {{"exit_code", exitCode}});
        });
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
        shell = std::move(it->second);
        m_shells.erase(it);
    }
    if (const std::optional<int> exitCode = shell->close())
        post("closed", id, {{"exit_code", *exitCode}});
}

void DemoTerminals::closeAll()
{
    std::map<int32_t, std::shared_ptr<PtyShell>> shells;
    {
        std::lock_guard lock(m_mutex);
        shells.swap(m_shells);
    }
    for (auto &[id, shell] : shells)
        shell->close();
}

} // namespace quorvane::core
