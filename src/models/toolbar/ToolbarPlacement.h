/// Which items the session toolbar's bar holds, in which order, and under which condition: the
/// monitor items need two displays and a privacy mode that lets the view switch them, the main
/// monitor switch also the local option that puts it on the bar, and the keyboard menu a remote
/// control connection (a camera has none). GUI thread.
#pragma once

#include <array>

#include <QObject>
#include <QString>

#include "models/session/ConnType.h"

class FFI;
class ModelContext;

namespace toolbarplacement {
Q_NAMESPACE

/// The items in the order the bar shows them.
enum class ToolbarItem {
    pin,
    mainMonitorSwitch,
    mobileActions,
    monitorMenu,
    control,
    display,
    keyboard,
    chat,
    voiceCall,
    record,
    close,
};
Q_ENUM_NS(ToolbarItem)

inline constexpr std::array kToolbarItemOrder {ToolbarItem::pin, ToolbarItem::mainMonitorSwitch,
    ToolbarItem::mobileActions, ToolbarItem::monitorMenu, ToolbarItem::control,
    ToolbarItem::display, ToolbarItem::keyboard, ToolbarItem::chat, ToolbarItem::voiceCall,
    ToolbarItem::record, ToolbarItem::close};

/// The local option that puts the monitor switch on the expanded bar.
inline constexpr char kMonitorSwitchOption[] = "allow-monitor-switch-main-toolbar";

/// What the conditions look at.
struct PlacementFacts {
    int displayCount = 0;
    /// "allow-monitor-switch-main-toolbar" is on.
    bool monitorSwitchOnBar = false;
    /// Privacy mode is off, or its implementation lets the view switch displays.
    bool displaySwitchAllowed = true;
    ConnType connType = ConnType::defaultConn;
};

/// The facts of the session with `peerId` now.
PlacementFacts placementFacts(ModelContext &context, FFI &ffi, const QString &peerId);
/// Whether the bar holds `item` (items that hide themselves, such as the voice call, are
/// always placed).
bool isPlaced(ToolbarItem item, const PlacementFacts &facts);

} // namespace toolbarplacement

using toolbarplacement::ToolbarItem;
