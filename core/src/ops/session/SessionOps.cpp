// Session family and the demo peer.

#include "Core.h"

namespace quorvane::core {

void registerSessionOps(Core &)
{
}

} // namespace quorvane::core
