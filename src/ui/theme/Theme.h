/// The light and dark looks of the windows and the user's choice between them ("theme" local
/// option: "light", "dark", anything else follows the system).
#pragma once

#include <QPalette>
#include <QString>

class ColorScheme;
class AppOptions;

enum class ThemeMode { light, dark, system };

namespace theme {

/// The stored preference.
ThemeMode preference(AppOptions &options);
/// The mode for a "dark" text of the core's "theme" event: "light", "dark", else system.
ThemeMode modeFromText(const QString &text);
/// Whether `mode` shows dark, given the system's preference.
bool isDark(ThemeMode mode, const ColorScheme &system);
QPalette palette(bool dark);

/// The brand colour of buttons and highlights.
inline constexpr QRgb kAccent = 0xFF0071FF;

} // namespace theme
