#include "Versions.h"

#include <algorithm>

namespace quorvane::core {

int64_t versionToNumber(std::string_view version)
{
    int64_t number = 0;
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        int64_t value = 0;
        while (at < version.size() && version[at] >= '0' && version[at] <= '9') {
            value = std::min<int64_t>(value * 10 + (version[at] - '0'), 9999);
            ++at;
        }
        number = number * 10000 + value;
        // Skip the rest of this part up to the next dot.
        while (at < version.size() && version[at] != '.')
            ++at;
        if (at < version.size())
            ++at;
    }
    return number;
}

} // namespace quorvane::core
