#pragma once

#include <chrono>

namespace quorvane::core {

/// Milliseconds since the epoch on the wall clock, the clock the application also reads for
/// click and mouse times.
inline double epochMs()
{
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace quorvane::core
