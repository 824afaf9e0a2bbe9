// Local, global, per-peer, user-default and build-in options.

#include "Core.h"
#include "MainFamily.h"
#include "Options.h"
#include "PeerBook.h"
#include "QuorvaneMainOpTable.h"
#include "SettingJson.h"

namespace quorvane::core {

void registerOptionOps(Core &core)
{
    Registry &r = core.registry();
    Config &config = core.config();
    auto peers = [&core] { return PeerBook(core.store("peers")); };

    const std::pair<OptionScope, std::pair<OpId, OpId>> scopes[] = {
        {OptionScope::Local, {op::main_get_local_option, op::main_set_local_option}},
        {OptionScope::Global, {op::main_get_option, op::main_set_option}},
    };
    for (const auto &[scope, ops] : scopes) {
        r.on(ops.first, [&core, scope = scope](Call &c) {
            return Value::text(readOption(core, scope, c.text("key")));
        });
        r.on(ops.second, [&core, scope = scope](Call &c) {
            // A fixed option keeps its value; the caller learns it by reading it back.
            writeOption(core, scope, c.text("key"), c.text("value"));
            return Reply::ok();
        });
    }
    r.answersInline(op::main_get_option); // a read from the store's memory

    r.on(op::main_is_option_fixed, [&config](Call &c) {
        return Value::boolean(fixedOption(config, c.text("key")).has_value());
    });

    r.on(op::main_get_peer_option_sync,
        [peers](Call &c) { return Value::text(peers().option(c.text("id"), c.text("key"))); });
    r.on(op::main_set_peer_option, [peers](Call &c) {
        peers().setOption(c.text("id"), c.text("key"), c.text("value"));
        return Reply::ok();
    });
    r.on(op::main_get_peer_ui_option_sync,
        [peers](Call &c) { return Value::text(peers().uiOption(c.text("id"), c.text("k"))); });
    r.on(op::main_set_peer_ui_option_sync, [peers](Call &c) {
        peers().setUiOption(c.text("id"), c.text("k"), c.text("v"));
        return Reply::ok();
    });

    // Fixed by the build and by the user's defaults; the stand-in takes both from settings.
    r.on(op::main_get_user_default_option, [&config](Call &c) {
        return Value::text(
            settingEntry(config, "user-default-options", c.text("key")).value_or(""));
    });
    r.on(op::main_get_buildin_option, [&config](Call &c) {
        return Value::text(settingEntry(config, "buildin-options", c.text("key")).value_or(""));
    });
}

} // namespace quorvane::core
