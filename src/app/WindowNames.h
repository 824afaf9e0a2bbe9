#pragma once

#include <optional>

#include <QString>

#include "common/WindowKinds.h"

/// The title of a window of that kind: "Remote Desktop - " and the application name, and so on;
/// the bare application name for the main, terminal and unknown windows.
QString windowName(std::optional<WindowType> kind, const QString &appName);
