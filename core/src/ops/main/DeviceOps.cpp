// Input source, screens, pointer, rendering and local devices. The stand-in has no devices of
// its own: each answer comes from a setting, so tests and the demo can choose the machine.

#include <atomic>
#include <cmath>

#include "Core.h"
#include "EpochClock.h"
#include "Identity.h"
#include "MainFamily.h"
#include "QuorvaneMainOpTable.h"
#include "SettingJson.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

using json = nlohmann::ordered_json;

const json kInputSources = json::array({json::array({"Input source 1", "input_source_1_tip"}),
    json::array({"Input source 2", "input_source_2_tip"})});
const json kDisplays = json::array({{{"x", 0}, {"y", 0}, {"w", 1920}, {"h", 1080}}});

/// Capabilities that are plain flags, with the value when the setting is absent.
struct FlagRow {
    OpId op;
    const char *setting;
    bool fallback;
};
constexpr FlagRow kFlags[] = {
    {op::main_current_is_wayland, "wayland", false},
    {op::main_get_use_texture_render, "use-texture-render", false},
    {op::main_has_gpu_texture_render, "gpu-texture-render", false},
    {op::main_has_file_clipboard, "file-clipboard", true},
    {op::main_audio_support_loopback, "audio-loopback", true},
};

/// Answers that are a JSON text of a setting, with the value when the setting is absent.
struct JsonRow {
    OpId op;
    const char *setting;
    json fallback;
};

bool isSupportedSource(const json &sources, const std::string &value)
{
    for (const json &pair : sources) {
        if (pair.is_array() && !pair.empty() && pair[0] == value)
            return true;
    }
    return false;
}

const std::string kDefaultInputSource = "Input source 2";

std::string currentInputSource(Core &core)
{
    const json sources = jsonSetting(core.config(), "input-sources", kInputSources);
    const std::string chosen = core.store("local")->get("input-source");
    if (isSupportedSource(sources, chosen))
        return chosen;
    // On Linux the application forwards the keys itself by default.
    if (isSupportedSource(sources, kDefaultInputSource))
        return kDefaultInputSource;
    return !sources.empty() && sources[0].is_array() && !sources[0].empty()
            && sources[0][0].is_string()
        ? sources[0][0].get<std::string>()
        : std::string();
}

int64_t numberIn(const json &object, const char *key, int64_t fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return fallback;
    if (it->is_number_integer())
        return it->get<int64_t>();
    // A real far outside the integers (or not a number at all) cannot be converted.
    const double real = it->get<double>();
    constexpr double kLimit = 9.0e18;
    return std::isfinite(real) && std::abs(real) < kLimit ? int64_t(real) : fallback;
}

/// The screen at the origin, else the first one: {"w", "h"}; empty without screens.
std::string mainDisplay(const Config &config)
{
    const json displays = jsonSetting(config, "displays", kDisplays);
    const json *chosen = nullptr;
    for (const json &d : displays) {
        if (!d.is_object())
            continue;
        if (!chosen || (numberIn(d, "x", 1) == 0 && numberIn(d, "y", 1) == 0))
            chosen = &d;
    }
    if (!chosen)
        return {};
    return jsonText(json {{"w", numberIn(*chosen, "w", 0)}, {"h", numberIn(*chosen, "h", 0)}});
}

struct PointerState {
    std::atomic<double> lastMouseMove {0}; ///< set by the control command "localMouseMove"
    std::atomic<double> reportedMouseMove {0}; ///< what the last check found
};

} // namespace

void registerDeviceOps(Core &core)
{
    Registry &r = core.registry();
    Config &config = core.config();
    auto pointer = std::make_shared<PointerState>();

    for (const FlagRow &row : kFlags) {
        r.on(row.op, [&config, row](Call &) {
            return Value::boolean(flagSetting(config, row.setting, row.fallback));
        });
    }
    const JsonRow jsonRows[] = {
        {op::main_supported_input_source, "input-sources", kInputSources},
        {op::main_get_displays, "displays", kDisplays},
        {op::main_supported_privacy_mode_impls, "privacy-mode-impls",
            json::array({json::array({"privacy_mode_impl_demo", "Privacy mode"})})},
    };
    for (const JsonRow &row : jsonRows) {
        r.on(row.op, [&config, row](Call &) {
            return Value::text(jsonText(jsonSetting(config, row.setting, row.fallback)));
        });
    }
    r.on(op::main_get_printer_names, [&core](Call &) {
        const json printers = json::array({"Demo Printer", appName(core) + " Printer"});
        return Value::text(jsonText(jsonSetting(core.config(), "printers", printers)));
    });
    r.on(op::main_get_sound_inputs, [&config](Call &) {
        Value::List names;
        for (const json &name :
            jsonSetting(config, "sound-inputs", json::array({"Default Microphone"}))) {
            if (name.is_string())
                names.push_back(Value::text(name.get<std::string>()));
        }
        return Value::list(std::move(names));
    });

    r.on(op::main_init_input_source, [&core](Call &) {
        // Forget a choice that is no longer offered.
        if (core.store("local")->get("input-source") != currentInputSource(core))
            core.store("local")->set("input-source", "");
        return Reply::ok();
    });
    r.on(op::main_get_input_source,
        [&core](Call &) { return Value::text(currentInputSource(core)); });
    r.on(op::main_set_input_source, [&core](Call &c) {
        const std::string &value = c.text("value");
        if (!isSupportedSource(jsonSetting(core.config(), "input-sources", kInputSources), value))
            return Reply::failure("INVALID_ARGUMENT", "not a supported input source: " + value);
        core.store("local")->set("input-source", value);
        return Reply::ok();
    });
    r.on(op::main_get_main_display, [&config](Call &) { return Value::text(mainDisplay(config)); });

    // The pointer: nothing to confine or move here, so a well-formed request succeeds.
    r.on(op::main_clip_cursor, [](Call &c) {
        const bool valid = c.i32("right") > c.i32("left") && c.i32("bottom") > c.i32("top");
        return Value::boolean(c.boolean("enable") && valid);
    });
    r.on(op::main_set_cursor_position,
        [&config](Call &) { return Value::boolean(!config.flag("cursor-position-fails")); });
    r.on(op::main_check_mouse_time, [pointer](Call &) {
        pointer->reportedMouseMove = pointer->lastMouseMove.load();
        return Reply::ok();
    });
    r.on(op::main_get_mouse_time,
        [pointer](Call &) { return Value::real(pointer->reportedMouseMove.load()); });
    // The local user moved the mouse: {"atMs": ms since the epoch}, now when absent.
    core.addControlCommand("localMouseMove", [pointer](const nlohmann::json &request) {
        pointer->lastMouseMove = request.value("atMs", epochMs());
        return nlohmann::json::object();
    });
}

} // namespace quorvane::core
