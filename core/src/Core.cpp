/*
 * Holds the process-wide state of the core and the JSON control commands that steer it.
 * Construction registers the built-in commands and then the four operation families. A control
 * request is dispatched by its "cmd" to a handler, which acts on the shared scripts, recorded
 * calls, settings, workers or event streams and answers with JSON. Stores are opened on first
 * request and cached by name under m_storesMutex, together with the result of the folder check.
 */
#include "Core.h"

#include <future>
#include <stdexcept>

#include "CoreLog.h"
#include "PrivateFiles.h"
#include "QuorvaneOpTable.h"

namespace quorvane::core {

namespace {

/// The stores the core keeps; see the README for what each holds.
constexpr const char *kStoreNames[]
    = {"local", "account", "options", "local_ui", "peers", "identity", "install"};

} // namespace

Core &Core::instance()
{
    static Core *core = new Core; // never destroyed, see the class comment
    return *core;
}

// When instance() makes the core, this runs inside the initialisation of its static. The register
// functions must therefore use the reference they are given: calling instance() from here would
// re-enter that initialisation, which is undefined.
Core::Core()
{
    addBuiltInControlCommands();
    registerGeneralOps(*this);
    registerMainOps(*this);
    registerCmOps(*this);
    registerSessionOps(*this);
}

std::shared_ptr<OptionStore> Core::store(const std::string &name)
{
    std::lock_guard lock(m_storesMutex);
    // Done once per folder, before the first store is opened; the "dataDir" command clears the
    // flag so that the new folder is checked too.
    if (!m_folderChecked) {
        // The folder holds the account and the peers' settings: made owner only. One that was
        // there before is the user's choice and keeps its mode; an open one is worth a warning.
        m_folderChecked = true;
        m_folderProblem = ensurePrivateFolder(m_config.dataDir());
        if (!m_folderProblem.empty())
            logLine(m_folderProblem);
        else if (const std::string warning = openFolderWarning(m_config.dataDir());
                 !warning.empty())
            logLine("warning: " + warning);
    }
    auto &store = m_stores[name];
    // The path is fixed when the store is opened: "peers" becomes peers.json in the folder of that
    // moment. A later change of "data-dir" alone does not move a cached store.
    if (!store)
        store = std::make_shared<OptionStore>(
            std::filesystem::path(m_config.dataDir()) / (name + ".json"));
    return store;
}

std::string Core::storeProblem()
{
    // Opens the stores not yet open, which also runs the folder check whose result is read below.
    // The first problem in list order wins, and the folder's own is reported if no store has one.
    // store() takes m_storesMutex itself, so the lock here must wait until the loop is over.
    for (const char *name : kStoreNames) {
        if (std::string problem = store(name)->problem(); !problem.empty())
            return problem;
    }
    std::lock_guard lock(m_storesMutex);
    return m_folderProblem;
}

void Core::addControlCommand(const std::string &name, ControlCommand command)
{
    // A later command of the same name replaces the earlier one.
    m_controlCommands[name] = std::move(command);
}

nlohmann::json Core::control(const nlohmann::json &request)
{
    // A request without "cmd" looks up the empty name and normally ends in the exception below.
    const std::string cmd = request.value("cmd", "");
    auto it = m_controlCommands.find(cmd);
    if (it == m_controlCommands.end())
        throw std::invalid_argument("unknown control command '" + cmd + "'");
    return it->second(request);
}

namespace {

OpId opByName(const std::string &name)
{
    for (OpId op : kOpIds) {
        if (descriptor(op).name == name)
            return op;
    }
    throw std::invalid_argument("unknown operation '" + name + "'");
}

std::function<bool(const std::string &)> appTypeMatcher(const std::string &which)
{
    if (which == "all")
        return [](const std::string &) { return true; };
    if (which == "non-main")
        return [](const std::string &t) { return !EventHub::isMainAppType(t); };
    // Captured by copy, because the matcher outlives this function's argument and may run later on
    // a worker.
    return [which](const std::string &t) { return t == which; };
}

} // namespace

void Core::addBuiltInControlCommands()
{
    addControlCommand("script", [this](const nlohmann::json &r) {
        // "op" and "answer" are required, and at() throws without them; nothing is pushed unless
        // both can be read. "times" defaults to 1.
        m_scripts.push(opByName(r.at("op").get<std::string>()), Script::fromJson(r.at("answer")),
            r.value("times", 1));
        return nlohmann::json::object();
    });
    addControlCommand("clearScripts", [this](const nlohmann::json &) {
        m_scripts.clear();
        return nlohmann::json::object();
    });
    addControlCommand("calls", [this](const nlohmann::json &r) {
        const std::string only = r.value("op", "");
        auto calls = nlohmann::json::array();
        for (const RecordedCall &call : m_calls.snapshot()) {
            if (only.empty() || descriptor(call.op).name == only)
                calls.push_back(CallLog::toJson(call));
        }
        return nlohmann::json {{"calls", calls}};
    });
    addControlCommand("clearCalls", [this](const nlohmann::json &) {
        m_calls.clear();
        return nlohmann::json::object();
    });
    addControlCommand("stats", [this](const nlohmann::json &) {
        const Poster::Stats stats = m_poster.stats();
        auto recent = nlohmann::json::array();
        // Each entry becomes a two-element array, [port, accepted].
        for (const auto &[port, accepted] : stats.recent)
            recent.push_back({port, accepted});
        return nlohmann::json {{"syncReturned", syncReturned.load()},
            {"syncFreed", syncFreed.load()}, {"posts", stats.posts}, {"refused", stats.refused},
            {"outstandingArgBuffers", m_argBuffers.outstanding()},
            {"outstandingSyncReturns", m_syncReturns.outstanding()}, {"recent", recent}};
    });
    addControlCommand("reclaim", [this](const nlohmann::json &) {
        return nlohmann::json {
            {"argBuffers", m_argBuffers.reclaim()}, {"syncReturns", m_syncReturns.reclaim()}};
    });
    addControlCommand("config", [this](const nlohmann::json &r) {
        // Values that are not texts are stored in their JSON form: true becomes "true", and null
        // becomes the text "null". An empty text is what removes an override.
        for (const auto &[key, value] : r.at("values").items())
            m_config.set(key, value.is_string() ? value.get<std::string>() : value.dump());
        return nlohmann::json::object();
    });
    // Moves the stores to another folder (tests give each case a fresh one).
    addControlCommand("dataDir", [this](const nlohmann::json &r) {
        // The setting changes before the cache is cleared. The other way round, a thread calling
        // store() in between could reopen a store in the old folder and leave it cached. Code
        // still holding a store from before keeps that object, since the cache shares ownership.
        m_config.set("data-dir", r.at("path").get<std::string>());
        std::lock_guard lock(m_storesMutex);
        m_stores.clear();
        m_folderChecked = false;
        return nlohmann::json::object();
    });
    addControlCommand("resetConfig", [this](const nlohmann::json &) {
        m_config.clearOverrides();
        return nlohmann::json::object();
    });
    // Posts an app-wide event to the matching streams, `count` times; with "fromWorker" the
    // posts come from a core thread and the command returns before they are made.
    addControlCommand("emit", [this](const nlohmann::json &r) {
        // "text" is sent exactly as given, so a test can post something that is not valid JSON;
        // otherwise "event" is required and serialised.
        const std::string text
            = r.contains("text") ? r["text"].get<std::string>() : r.at("event").dump();
        // Captures copies of the text, matcher and count, because with "fromWorker" it runs after
        // this handler and its request may be gone.
        auto post = [this, text, match = appTypeMatcher(r.value("appType", "all")),
                        count = r.value("count", 1)] {
            // Sums over the repeats: a count of 3 with two matching streams that accept gives 6.
            int delivered = 0;
            for (int i = 0; i < count; ++i)
                delivered += m_events.emit(match, text);
            return delivered;
        };
        if (r.value("fromWorker", false)) {
            // The general worker makes the posts, so no delivery count can be answered.
            m_workers.forSession(std::nullopt).post(post);
            return nlohmann::json::object();
        }
        return nlohmann::json {{"delivered", post()}};
    });
    // Answers once the worker of "session" (the general one without) has carried out every call
    // queued before it: their answers are then already posted to their callers.
    addControlCommand("barrier", [this](const nlohmann::json &r) {
        std::optional<Uuid> session;
        if (r.contains("session")) {
            session = Uuid::parse(r["session"].get<std::string>());
            if (!session)
                throw std::invalid_argument("barrier: not a session id");
        }
        // The task refers to this local promise, so the wait below must not be cut short:
        // returning earlier would leave the worker with a dangling reference. The command must not
        // run on the worker it waits for, or it would wait for itself.
        std::promise<void> reached;
        std::future<void> done = reached.get_future();
        m_workers.forSession(session).post([&reached] { reached.set_value(); });
        done.wait();
        return nlohmann::json::object();
    });
    addControlCommand("streams", [this](const nlohmann::json &) {
        return nlohmann::json {{"appTypes", m_events.appTypes()}};
    });
}

} // namespace quorvane::core
