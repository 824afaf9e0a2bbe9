/// Which sections the display menu shows, in their fixed order, and which of its radios keep it
/// open: a pure table of the session's kind, view style, scroll style and what the builders
/// offer, so the menu only turns the answer into items. Any thread.
#pragma once

#include <QList>
#include <QString>

namespace displaymenu {

enum class Section {
    adjustWindow, ///< the window-fit entry; it decides itself whether it shows
    viewStyle,
    viewStyleDivider, ///< not while "custom": the scale row follows the radios directly
    customScale,
    scrollStyle,
    edgeThickness, ///< the band slider, inside the scroll section
    imageQuality,
    codec,
    resolution,
    virtualDisplay,
    cursorToggles, ///< with its leading divider
    divider,
    toggles,
    privacyMode, ///< one implementation: a single checkbox after the toggles
    privacyModeSubmenu, ///< two or more: a divider and a "Privacy mode" submenu
};

struct Facts {
    bool remoteControl = true; ///< false for camera sessions
    QString viewStyle; ///< "adaptive", "original", "custom" or empty
    QString scrollStyle; ///< "scrollauto", "scrollbar", "scrolledge" or empty
    bool codecEntries = false;
    bool virtualDisplayMenu = false;
    bool cursorEntries = false;
    bool toggleEntries = false;
    bool peerSupportsPrivacyMode = false;
    bool keyboard = true;
    QString privacyModeState; ///< the active implementation, empty while off
    int privacyModeEntries = 0;
};

QList<Section> sections(const Facts &facts);

/// Whether choosing view style `value` closes the menu: "custom" keeps it open until it is the
/// current style, so the scale row can appear.
bool viewStyleClosesMenu(const QString &value, const QString &current);
/// Whether choosing scroll style `value` closes the menu: "scrolledge" never does (its band
/// slider shows at once), and leaving "scrolledge" keeps it open while the slider hides.
bool scrollStyleClosesMenu(const QString &value, const QString &current);

} // namespace displaymenu
