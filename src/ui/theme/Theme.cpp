/*
 * Reads the user's theme choice, resolves it to light or dark and builds a matching palette. The
 * functions hold no state and form a chain: preference gives a mode, isDark settles it against the
 * system's look, and palette takes the resulting flag. Nothing is applied here; that is left to
 * the caller.
 */
#include "Theme.h"

#include "models/window/AppOptions.h"
#include "platform/ColorScheme.h"

using namespace Qt::StringLiterals;

namespace theme {

ThemeMode modeFromText(const QString &text)
{
    // Exact, case-sensitive match: "dark" gives dark, while "DARK" or an empty text falls through
    // to system.
    if (text == "light"_L1)
        return ThemeMode::light;
    if (text == "dark"_L1)
        return ThemeMode::dark;
    return ThemeMode::system;
}

ThemeMode preference(AppOptions &options)
{
    return modeFromText(options.localOption(u"theme"_s));
}

bool isDark(ThemeMode mode, const ColorScheme &system)
{
    // An explicit light or dark choice decides alone; the system is asked only in system mode.
    return mode == ThemeMode::dark || (mode == ThemeMode::system && system.isDark());
}

// Builds a new palette on each call. Each colour goes to the active, inactive and disabled groups
// alike, and roles not named here are left unset.
QPalette palette(bool dark)
{
    QPalette p;
    const QColor accent = QColor::fromRgba(kAccent);
    if (dark) {
        p.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
        p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
        p.setColor(QPalette::AlternateBase, QColor(0x2F, 0x2F, 0x2F));
        p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
        p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::PlaceholderText, QColor(0x88, 0x88, 0x88));
        p.setColor(QPalette::Mid, QColor(0x40, 0x40, 0x40));
    } else {
        p.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::WindowText, QColor(0x14, 0x17, 0x1C));
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QColor(0xF6, 0xF6, 0xF6));
        p.setColor(QPalette::Text, QColor(0x14, 0x17, 0x1C));
        p.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xFF));
        p.setColor(QPalette::ButtonText, QColor(0x14, 0x17, 0x1C));
        p.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
        p.setColor(QPalette::Mid, QColor(0xDD, 0xDD, 0xDD));
    }
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent);
    return p;
}

} // namespace theme
