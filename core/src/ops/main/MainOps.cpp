// Main family: options, identity, service, accounts, peers, HTTP, input and devices.

#include "Core.h"
#include "MainFamily.h"

namespace quorvane::core {

void registerMainOps(Core &core)
{
    registerOptionOps(core);
    registerEnvironmentOps(core);
    registerIdentityOps(core);
    registerServiceOps(core);
    registerAccountAuthOps(core);
    registerCacheOps(core);
    registerPeerOps(core);
    registerHttpOps(core);
    registerDeviceOps(core);
}

} // namespace quorvane::core
