// Main family: options, identity, service, accounts, peers, HTTP, input and devices.

#include "Core.h"

namespace quorvane::core {

void registerMainOps(Core &)
{
}

} // namespace quorvane::core
