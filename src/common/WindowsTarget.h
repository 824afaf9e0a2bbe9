#pragma once

#include <QString>

/// The class of a Windows release, by build number.
enum class WindowsTarget { xp, vista, w7, w8, w8_1, w10, w11 };

WindowsTarget getWindowsTarget(qint64 buildNumber);
/// "WindowsTarget.w10" and so on.
QString toString(WindowsTarget target);
