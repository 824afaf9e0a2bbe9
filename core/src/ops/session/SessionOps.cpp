// Session family and the demo peer.

#include "SessionFamily.h"

namespace quorvane::core {

void registerSessionOps(Core &core)
{
    // Never destroyed, like the core itself.
    auto *family = new SessionFamily(core);
    registerConnectionOps(*family);
    registerDisplayOps(*family);
    registerOptionOps(*family);
    registerViewSettingOps(*family);
    registerPeerPlatformOps(*family);
    registerInputOps(*family);
    registerFileOps(*family);
    registerFileJobOps(*family);
    registerTerminalChatOps(*family);
    registerToolOps(*family);
}

} // namespace quorvane::core
