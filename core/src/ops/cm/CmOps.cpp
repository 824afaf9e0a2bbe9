// Connection-manager family.

#include "Core.h"

namespace quorvane::core {

void registerCmOps(Core &)
{
}

} // namespace quorvane::core
