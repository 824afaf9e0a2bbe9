// The address-book and group caches.

#include <filesystem>

#include "Core.h"
#include "MainFamily.h"
#include "Options.h"
#include "QuorvaneMainOpTable.h"
#include "TokenCache.h"

namespace quorvane::core {

void registerCacheOps(Core &core)
{
    Registry &r = core.registry();

    struct Family {
        const char *file;
        OpId save, load, clear;
    };
    const Family families[] = {
        {"ab_cache.json", op::main_save_ab, op::main_load_ab, op::main_clear_ab},
        {"group_cache.json", op::main_save_group, op::main_load_group, op::main_clear_group},
    };
    for (const Family &family : families) {
        // The data folder can move (tests give each case its own): find the file at each call.
        auto cache = [&core, file = std::string(family.file)] {
            return TokenCache(std::filesystem::path(core.config().dataDir()) / file);
        };
        r.on(family.save, [cache](Call &c) {
            cache().save(c.text("json")); // a text that is no JSON object fails the call
            return Reply::ok();
        });
        r.on(family.load, [&core, cache](Call &) {
            return Value::text(cache().load(readOption(core, OptionScope::Local, "access_token")));
        });
        r.on(family.clear, [cache](Call &) {
            cache().clear();
            return Reply::ok();
        });
    }
}

} // namespace quorvane::core
