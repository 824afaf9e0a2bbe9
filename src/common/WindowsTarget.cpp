#include "WindowsTarget.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The first build of each release, newest first.
constexpr std::array<std::pair<qint64, WindowsTarget>, 6> kFirstBuilds = {{
    {22000, WindowsTarget::w11},
    {10240, WindowsTarget::w10},
    {9600, WindowsTarget::w8_1},
    {9200, WindowsTarget::w8},
    {7601, WindowsTarget::w7}, // 7600 was the last pre-release build, counted with Vista
    {6002, WindowsTarget::vista},
}};

} // namespace

WindowsTarget getWindowsTarget(qint64 buildNumber)
{
    for (const auto &[firstBuild, target] : kFirstBuilds) {
        if (buildNumber >= firstBuild)
            return target;
    }
    return WindowsTarget::xp;
}

QString toString(WindowsTarget target)
{
    static const char *const kNames[] = {"xp", "vista", "w7", "w8", "w8_1", "w10", "w11"};
    return u"WindowsTarget."_s + QLatin1StringView(kNames[int(target)]);
}
