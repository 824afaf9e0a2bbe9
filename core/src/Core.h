/// The stand-in core as one process-wide object: its settings, stores, workers, handlers, the
/// app-wide event streams and the test hooks. Made on first use and never destroyed, so worker
/// threads never outlive it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Config.h"
#include "EventHub.h"
#include "HandoutLedger.h"
#include "OptionStore.h"
#include "Poster.h"
#include "Registry.h"
#include "TestHooks.h"
#include "Workers.h"

namespace quorvane::core {

class Core
{
public:
    static Core &instance();

    Config &config() { return m_config; }
    Poster &poster() { return m_poster; }
    Workers &workers() { return m_workers; }
    Registry &registry() { return m_registry; }
    EventHub &events() { return m_events; }
    Scripts &scripts() { return m_scripts; }
    CallLog &calls() { return m_calls; }
    HandoutLedger &argBuffers() { return m_argBuffers; }
    HandoutLedger &syncReturns() { return m_syncReturns; }

    /// The persistent store of that name, "<data dir>/<name>.json". Shared, so a test that
    /// moves the data folder cannot pull a store from under a running handler.
    std::shared_ptr<OptionStore> store(const std::string &name);
    /// What is wrong with the stores, for the user: the first store's problem (a file that
    /// cannot be read, or was corrupt and set aside) or the data folder's; empty when nothing is.
    std::string storeProblem();

    /// Reads a display's current frame for `session_get_rgba`; set by the session family.
    using FrameReader = std::function<uint8_t *(const Uuid &session, int32_t display)>;
    void setFrameReader(FrameReader reader) { m_frameReader = std::move(reader); }
    const FrameReader &frameReader() const { return m_frameReader; }

    /// Control-entry commands; each operation family may add its own.
    void addControlCommand(const std::string &name, ControlCommand command);
    nlohmann::json control(const nlohmann::json &request);

    // Synchronous answers handed out and handed back, for tests of the free rule.
    std::atomic<uint64_t> syncReturned {0};
    std::atomic<uint64_t> syncFreed {0};

private:
    Core();
    void addBuiltInControlCommands();

    Config m_config;
    Poster m_poster;
    Workers m_workers;
    Registry m_registry;
    EventHub m_events;
    Scripts m_scripts;
    CallLog m_calls;
    HandoutLedger m_argBuffers;
    HandoutLedger m_syncReturns;

    std::mutex m_storesMutex;
    std::map<std::string, std::shared_ptr<OptionStore>> m_stores; // guarded by m_storesMutex
    std::string m_folderProblem; // guarded by m_storesMutex
    bool m_folderChecked = false; // guarded by m_storesMutex
    std::map<std::string, ControlCommand> m_controlCommands; // filled by the constructor
    FrameReader m_frameReader; // set by the constructor
};

// Each operation family registers its handlers and control commands.
void registerGeneralOps(Core &core);
void registerMainOps(Core &core);
void registerCmOps(Core &core);
void registerSessionOps(Core &core);

} // namespace quorvane::core
