// General operations, build flags and installation.

#include <atomic>
#include <cstdlib>

#include "Core.h"
#include "EnglishTexts.h"
#include "QuorvaneFlagOpTable.h"
#include "QuorvaneGeneralOpTable.h"
#include "QuorvaneInstallOpTable.h"
#include "Versions.h"

namespace quorvane::core {

namespace {

constexpr const char *kMultiUiSessionVersion = "1.2.4";

std::string defaultInstallPath()
{
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/opt/Velthar";
}

/// The stand-in speaks English only: keys that are English already show as they are. In the test
/// mode every key shows in brackets, so tests and screenshots can tell translated text.
std::string translate(const Config &config, const std::string &key)
{
    if (config.text("translation") == "test")
        return "[" + key + "]";
    return englishText(key);
}

std::string voiceCallKey(bool isCm)
{
    return isCm ? "cm-voice-call-input" : "voice-call-input";
}

} // namespace

void registerGeneralOps(Core &core)
{
    Registry &r = core.registry();
    Config &config = core.config();

    r.on(op::translate,
        [&config](Call &c) { return Value::text(translate(config, c.text("name"))); });
    r.on(op::version_to_number,
        [](Call &c) { return Value::integer(versionToNumber(c.text("v"))); });
    r.on(op::start_global_event_stream, [&core](Call &c) {
        core.events().add(c.text("appType"), c.stream());
        return Reply::deferred();
    });

    r.on(op::get_local_ui_option,
        [&core](Call &c) { return Value::text(core.store("local_ui")->get(c.text("k"))); });
    r.on(op::set_local_ui_option, [&core](Call &c) {
        core.store("local_ui")->set(c.text("k"), c.text("v"));
        return Reply::ok();
    });
    r.on(op::get_local_kb_layout_type,
        [&core](Call &) { return Value::text(core.store("local")->get("kb-layout-type")); });
    r.on(op::set_local_kb_layout_type, [&core](Call &c) {
        core.store("local")->set("kb-layout-type", c.text("kbLayoutType"));
        return Reply::ok();
    });
    r.on(op::get_voice_call_input_device, [&core](Call &c) {
        return Value::text(core.store("local")->get(voiceCallKey(c.boolean("isCm"))));
    });
    r.on(op::set_voice_call_input_device, [&core](Call &c) {
        core.store("local")->set(voiceCallKey(c.boolean("isCm")), c.text("device"));
        return Reply::ok();
    });

    r.on(op::get_next_texture_key, [](Call &) {
        static std::atomic<int32_t> next {1};
        return Value::integer(next++);
    });
    r.on(op::get_double_click_time,
        [&config](Call &) { return Value::integer(config.number("double-click-time", 500)); });
    r.on(op::option_synced, [](Call &) { return Value::boolean(true); });

    // Build flags, chosen by settings so tests can run every kind of build.
    const std::pair<OpId, const char *> flags[] = {
        {op::is_custom_client, "custom-client"},
        {op::is_disable_ab, "disable-ab"},
        {op::is_disable_account, "disable-account"},
        {op::is_disable_group_panel, "disable-group-panel"},
        {op::is_disable_settings, "disable-settings"},
        {op::is_incoming_only, "incoming-only"},
        {op::is_outgoing_only, "outgoing-only"},
    };
    for (const auto &[op, setting] : flags) {
        r.on(op, [&config, name = std::string(setting)](Call &) {
            return Value::boolean(config.flag(name));
        });
    }
    r.on(op::is_support_multi_ui_session, [](Call &c) {
        return Value::boolean(
            versionToNumber(c.text("version")) >= versionToNumber(kMultiUiSessionVersion));
    });

    // Installation: the stand-in records what was chosen instead of installing.
    r.on(op::install_install_options, [&config](Call &) {
        return Value::text(config.text("install-options",
            R"({"STARTMENUSHORTCUTS":"1","DESKTOPSHORTCUTS":"1","PRINTER":"0"})"));
    });
    r.on(op::install_install_path, [&config](Call &) {
        return Value::text(config.text("install-path", defaultInstallPath()));
    });
    r.on(op::install_install_me, [&core](Call &c) {
        // A failing installation (the setting "install-fails" gives its text) installs nothing.
        if (const std::string failure = core.config().text("install-fails"); !failure.empty())
            return Reply::failure("INSTALL_FAILED", failure);
        // The options and the folder are data: recorded as given, never run or parsed.
        const auto install = core.store("install");
        install->set("options", c.text("options"));
        install->set("path", c.text("path"));
        return Reply::ok();
    });
    r.on(op::install_show_run_without_install,
        [&config](Call &) { return Value::boolean(config.flag("hide-run-without-install")); });
}

} // namespace quorvane::core
