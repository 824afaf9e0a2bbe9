/*
 * Hands the names of two fixed lists to the caller's registry, one registerPlugin call per name,
 * in list order.
 */
#include "Plugins.h"

namespace runner {

void registerWindowPlugins(PluginRegistry &registry)
{
    for (const std::string_view name : kWindowPlugins)
        registry.registerPlugin(name);
}

void registerSubWindowPlugins(PluginRegistry &registry)
{
    for (const std::string_view name : kSubWindowPlugins)
        registry.registerPlugin(name);
}

} // namespace runner
