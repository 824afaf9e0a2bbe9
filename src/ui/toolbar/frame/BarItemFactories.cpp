/*
 * Builds the table that maps each toolbar item to a function creating its widget, plus a separate
 * function for the minimized monitor switch. Nothing is created while the table is filled: a
 * widget is made when its function is called, from the BarItemArgs of that call. The functions
 * capture nothing, so they share no state and each call gives a new widget, handed to Qt's parent
 * ownership through the parent argument.
 */
#include "BarItemFactories.h"

#include "app/WindowContext.h"
#include "ui/toolbar/ChatMenu.h"
#include "ui/toolbar/CloseMenu.h"
#include "ui/toolbar/ControlMenu.h"
#include "ui/toolbar/KeyboardMenu.h"
#include "ui/toolbar/MainMonitorSwitchButton.h"
#include "ui/toolbar/MinimizedMonitorSwitchButton.h"
#include "ui/toolbar/MobileActionMenu.h"
#include "ui/toolbar/MonitorMenu.h"
#include "ui/toolbar/PinMenu.h"
#include "ui/toolbar/RecordMenu.h"
#include "ui/toolbar/VoiceCallMenu.h"
#include "ui/toolbar/display/DisplayMenu.h"

namespace {

Qt::Edge qtEdge(ToolbarEdge edge)
{
    switch (edge) {
    case ToolbarEdge::right:
        return Qt::RightEdge;
    case ToolbarEdge::bottom:
        return Qt::BottomEdge;
    case ToolbarEdge::left:
        return Qt::LeftEdge;
    // Top shares the final return, which also gives a value outside the enum a valid edge. Without
    // a default label, compilers can warn when a new edge is not handled.
    case ToolbarEdge::top:
        break;
    }
    return Qt::TopEdge;
}

} // namespace

BarItemFactories defaultBarItemFactories()
{
    using Args = BarItemArgs;
    BarItemFactories items;
    items.bar[ToolbarItem::pin] = [](const Args &a) -> QWidget * {
        return new PinMenu(a.context, a.toolbarState, a.parent);
    };
    items.bar[ToolbarItem::mainMonitorSwitch] = [](const Args &a) -> QWidget * {
        return new MainMonitorSwitchButton(a.peerId, a.ffi, a.parent);
    };
    items.bar[ToolbarItem::mobileActions]
        = [](const Args &a) -> QWidget * { return new MobileActionMenu(a.ffi, a.parent); };
    items.bar[ToolbarItem::monitorMenu] = [](const Args &a) -> QWidget * {
        auto *menu = new MonitorMenu(a.peerId, a.ffi, a.parent);
        // The edge is read once, at creation; a later change of docking edge does not reach the
        // menu through this function.
        menu->setDockEdge(qtEdge(a.edge));
        return menu;
    };
    items.bar[ToolbarItem::control]
        = [](const Args &a) -> QWidget * { return new ControlMenu(a.peerId, a.ffi, a.parent); };
    items.bar[ToolbarItem::display] = [](const Args &a) -> QWidget * {
        // Passes on the toolbar's setFullscreen for the window fit and leaves the builders
        // argument at its default, the standard set.
        return new DisplayMenu(a.peerId, a.ffi, a.setFullscreen, a.parent);
    };
    items.bar[ToolbarItem::keyboard]
        = [](const Args &a) -> QWidget * { return new KeyboardMenu(a.peerId, a.ffi, a.parent); };
    items.bar[ToolbarItem::chat]
        = [](const Args &a) -> QWidget * { return new ChatMenu(a.peerId, a.ffi, a.parent); };
    items.bar[ToolbarItem::voiceCall]
        = [](const Args &a) -> QWidget * { return new VoiceCallMenu(a.ffi, a.parent); };
    items.bar[ToolbarItem::record]
        = [](const Args &a) -> QWidget * { return new RecordMenu(a.ffi, a.parent); };
    items.bar[ToolbarItem::close]
        = [](const Args &a) -> QWidget * { return new CloseMenu(a.peerId, a.ffi, a.parent); };
    // Kept outside the bar table, so it has no ToolbarItem key here and is reached through its own
    // member.
    items.minimizedMonitorSwitch = [](const Args &a) -> QWidget * {
        return new MinimizedMonitorSwitchButton(a.peerId, a.ffi, a.parent);
    };
    return items;
}
