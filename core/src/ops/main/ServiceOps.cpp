// Servers, the incoming-connection service, the one-time password, theme and update.

#include <atomic>

#include "AppEvents.h"
#include "Core.h"
#include "Identity.h"
#include "MainFamily.h"
#include "Options.h"
#include "QuorvaneMainOpTable.h"
#include "ServerAddress.h"
#include "TemporaryPassword.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// The translation key shown under a server field that does not hold an address.
constexpr const char *kInvalidServerTip = "Invalid server address";
/// A peer id with this suffix asks to be reached through a relay.
constexpr std::string_view kRelaySuffix = "/r";

struct ServiceState {
    std::atomic<bool> started {false};
    TemporaryPassword password;
};

int passwordLength(Core &core)
{
    return TemporaryPassword::lengthFromOption(
        readOption(core, OptionScope::Global, "temporary-password-length"));
}

bool numericPassword(Core &core)
{
    return readOption(core, OptionScope::Global, "allow-numeric-one-time-password") == "Y";
}

std::string apiServer(Core &core)
{
    const std::string set = readOption(core, OptionScope::Global, "api-server");
    return set.empty() ? core.config().text("api-server") : set;
}

nlohmann::ordered_json connectStatus(Core &core, const ServiceState &state)
{
    const int status = int(core.config().number("connect-status", state.started ? 1 : 0));
    return {{"status_num", status}, {"key_confirmed", status == 1}, {"id", myId(core)}};
}

} // namespace

void registerServiceOps(Core &core)
{
    Registry &r = core.registry();
    Config &config = core.config();
    auto state = std::make_shared<ServiceState>();

    r.on(op::main_get_api_server, [&core](Call &) { return Value::text(apiServer(core)); });
    r.on(op::main_test_if_valid_server, [](Call &c) {
        return Value::text(isServerAddress(c.text("server")) ? "" : kInvalidServerTip);
    });
    r.on(op::main_handle_relay_id, [](Call &c) {
        std::string id = c.text("id");
        if (id.ends_with(kRelaySuffix))
            id.resize(id.size() - kRelaySuffix.size());
        return Value::text(id);
    });
    r.on(op::main_is_using_public_server, [&core](Call &) {
        return Value::boolean(
            readOption(core, OptionScope::Global, "custom-rendezvous-server").empty());
    });

    // The service: started by the main window; the stand-in is "connected" from then on.
    for (const OpId op : {op::main_start_service, op::main_check_connect_status}) {
        r.on(op, [state](Call &) {
            state->started = true;
            return Reply::ok();
        });
    }
    r.on(op::main_get_connect_status,
        [&core, state](Call &) { return Value::text(jsonText(connectStatus(core, *state))); });
    // A store the core cannot read or had to set aside is the user's first concern: its
    // settings are not what they were, and changes to them are not saved.
    r.on(op::main_get_error, [&core, &config](Call &) {
        const std::string problem = core.storeProblem();
        return Value::text(problem.empty() ? config.text("main-error") : problem);
    });

    r.on(op::main_get_temporary_password, [&core, state](Call &) {
        return Value::text(state->password.get(passwordLength(core), numericPassword(core)));
    });
    r.on(op::main_update_temporary_password, [&core, state](Call &) {
        state->password.renew(passwordLength(core), numericPassword(core));
        return Reply::ok();
    });

    r.on(op::main_change_theme, [&core](Call &c) {
        // The main window changed its own theme; every other window follows through the event.
        postToNonMain(core.events(), {{"name", "theme"}, {"dark", c.text("dark")}});
        return Reply::ok();
    });
    r.on(op::main_get_software_update_url, [&core](Call &) {
        postToAppType(core.events(), "main",
            {{"name", "check_software_update_finish"},
                {"url", core.config().text("software-update-url")}});
        return Reply::ok();
    });
    r.on(op::main_is_installed,
        [&config](Call &) { return Value::boolean(config.flag("installed")); });
    r.on(op::main_hide_dock, [](Call &) { return Value::boolean(true); }); // no dock here
}

} // namespace quorvane::core
