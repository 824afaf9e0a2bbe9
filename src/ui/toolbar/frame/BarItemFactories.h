/// What the toolbar's bar and handle are made of: one factory per item, in the bar's fixed
/// order (pin, main monitor switch, mobile actions, monitor menu, control, display, keyboard,
/// chat, voice call, record, close), plus the monitor switch of the collapsed handle. The bar
/// places an item only when its condition holds (ToolbarPlacement) and its factory makes a
/// widget; a factory that is not set, or returns null, leaves the item out. GUI thread.
#pragma once

#include <functional>
#include <map>

#include <QString>

#include "models/toolbar/ToolbarDocking.h"
#include "models/toolbar/ToolbarPlacement.h"

class FFI;
class QWidget;
class ToolbarState;
class WindowContext;

/// What an item is made with.
struct BarItemArgs {
    WindowContext &context;
    const QString &peerId;
    FFI &ffi;
    ToolbarState &toolbarState;
    /// The docking edge (the monitor menu turns with it).
    ToolbarEdge edge;
    /// Switches the window to or from fullscreen (the display menu offers it).
    std::function<void(bool)> setFullscreen;
    QWidget *parent;
};

using BarItemFactory = std::function<QWidget *(const BarItemArgs &)>;

struct BarItemFactories {
    std::map<ToolbarItem, BarItemFactory> bar;
    /// The monitor switch shown on the handle while the toolbar is collapsed.
    BarItemFactory minimizedMonitorSwitch;
};

/// The items of the session toolbar as they exist today.
BarItemFactories defaultBarItemFactories();
