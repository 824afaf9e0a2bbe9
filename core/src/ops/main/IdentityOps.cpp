// Start-up and identity: what the windows report at start, names, the ID and the UUID.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Core.h"
#include "Identity.h"
#include "MainFamily.h"
#include "QuorvaneMainOpTable.h"

namespace quorvane::core {

namespace {

std::string homeDir(Core &core)
{
    if (std::string set = core.store("identity")->get("home-dir"); !set.empty())
        return set;
    if (auto configured = core.config().value("home-dir"))
        return *configured;
    const char *home = std::getenv("HOME");
    return home && *home ? home : "/";
}

std::string uriPrefix(Core &core)
{
    std::string scheme = appName(core);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    std::erase_if(scheme, [](char c) { return c == ' '; });
    return scheme + "://";
}

} // namespace

void registerIdentityOps(Core &core)
{
    Registry &r = core.registry();

    // Every window reports the computer name twice at start (as its device id and its name).
    for (const auto &[op, arg] :
        {std::pair {op::main_device_id, "id"}, std::pair {op::main_device_name, "name"}}) {
        r.on(op, [&core, arg = std::string(arg)](Call &c) {
            core.store("identity")->set("device-name", c.text(arg));
            return Reply::ok();
        });
    }
    r.on(op::main_set_home_dir, [&core](Call &c) {
        if (!c.text("home").empty()) // the application passes the empty text: keep the default
            core.store("identity")->set("home-dir", c.text("home"));
        return Reply::ok();
    });
    r.on(op::main_init, [&core](Call &c) {
        core.store("identity")->set("app-dir", c.text("appDir"));
        myId(core); // made now, so every window shows the same ID from the start
        machineUuid(core);
        return Reply::ok();
    });
    r.on(op::main_get_home_dir, [&core](Call &) { return Value::text(homeDir(core)); });

    r.on(op::main_get_app_name, [&core](Call &) { return Value::text(appName(core)); });
    r.on(op::main_get_app_name_sync, [&core](Call &) { return Value::text(appName(core)); });
    r.on(op::main_uri_prefix_sync, [&core](Call &) { return Value::text(uriPrefix(core)); });
    r.on(op::main_get_my_id, [&core](Call &) { return Value::text(myId(core)); });
    r.on(op::main_get_uuid, [&core](Call &) { return Value::text(machineUuid(core)); });
}

} // namespace quorvane::core
