// The stand-in's settings (QUORVANE_CONFIG's JSON file, or QUORVANE_<NAME> variables): a
// settings text of any form, then every operation that only reads (options, build flags,
// devices, displays, identity, servers) answers with those settings in force, and the demo
// peer reads its own. Nothing may crash; a setting that does not parse falls back to its
// default.

#include <cstdlib>
#include <string_view>

#include "Call.h"
#include "Core.h"
#include "CoreLog.h"
#include "DemoPeerConfig.h"
#include "FuzzInput.h"
#include "QuorvaneOpTable.h"

using namespace quorvane;
using namespace quorvane::core;

namespace {

std::string g_dataDir;

void mute(std::string_view)
{
}

/// Operations that only read: no writes, no threads, no sessions (they need one first).
bool onlyReads(std::string_view name)
{
    for (std::string_view family : {"session_", "cm_", "install_"}) {
        if (name.starts_with(family))
            return false;
    }
    for (std::string_view writes : {"set_", "http", "auth", "save", "clear", "update", "init",
             "start", "change", "clip", "hide", "device_", "send", "will_", "option_synced",
             "host_stop", "peer_get_sessions"}) {
        if (name.find(writes) != std::string_view::npos)
            return false;
    }
    return true;
}

Arg argumentOf(ArgType type, const std::string &text)
{
    switch (type) {
    case ArgType::Text:
    case ArgType::OptText:
        return text;
    case ArgType::Bytes:
        return std::vector<uint8_t>(text.begin(), text.end());
    case ArgType::Uuid:
        return Uuid {};
    case ArgType::I32List:
        return std::vector<int32_t> {};
    case ArgType::Bool:
        return Arg(std::in_place_type<bool>, !text.empty());
    case ArgType::I32:
        return Arg(std::in_place_type<int32_t>, int32_t(text.size()));
    case ArgType::U32:
        return Arg(std::in_place_type<uint32_t>, uint32_t(text.size()));
    case ArgType::USize:
        return Arg(std::in_place_type<uint64_t>, uint64_t(text.size()));
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setLogSink(&mute);
    g_dataDir = makeScratchFolder("fuzz_settings").string();
    (void)Core::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const auto settings = Config::settingsFromText(in.rest());
    if (!settings)
        return 0;
    Core &core = Core::instance();
    Config &config = core.config();
    config.clearOverrides();
    std::vector<std::string> texts {""};
    for (const auto &[name, value] : *settings) {
        config.set(name, value);
        texts.push_back(name);
        texts.push_back(value);
    }
    config.set("data-dir", g_dataDir); // the stores stay in the fuzzer's folder

    std::size_t pick = 0;
    for (const OpId id : kOpIds) {
        const CoreOpDescriptor &op = descriptor(id);
        const Handler *handler = core.registry().find(id);
        if (!handler || !onlyReads(op.name))
            continue;
        ArgList args;
        for (const ArgType type : op.argTypes)
            args.push_back(argumentOf(type, texts[pick++ % texts.size()]));
        Call call(id, std::move(args));
        try {
            (void)(*handler)(call);
        } catch (const std::exception &) {
            // a refused call is an answer too
        }
    }
    (void)DemoPeerConfig::read(config);
    config.clearOverrides();
    return 0;
}
