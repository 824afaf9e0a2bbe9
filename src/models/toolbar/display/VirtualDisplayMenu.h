/// The virtual-display entries of the session's display menu, as plain values the menu turns
/// into items: for a peer with our own driver four checkboxes ("Virtual display 1" … "4") and
/// "Plug out all"; for a peer with the other driver a minus / count / plus row and "Plug out
/// all". Every entry is disabled while privacy mode is on, so the menu builds them again when
/// the peer's privacy-mode state changes. GUI thread.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

struct VirtualDisplayMenu {
    enum class Kind {
        none, ///< the menu has no virtual-display section
        ownDriver, ///< `displays`, a divider, `plugOutAll`
        otherDriver, ///< the `count` row with `onMinus` / `onPlus`, a divider, `plugOutAll`
    };
    static constexpr int kMaxDisplays = 4;

    Kind kind = Kind::none;
    /// Own driver: one checkbox per index 1 … 4, checked while that display is plugged in.
    QList<TToggleMenu> displays;
    /// Other driver: how many displays are plugged in, as the entries were built.
    int count = 0;
    /// Other driver: unplugs one / plugs one in; none while disabled.
    std::function<void()> onMinus;
    std::function<void()> onPlus;
    /// Both drivers: unplugs every virtual display; no handler while disabled.
    TTextMenu plugOutAll;
};

/// The entries for the session's peer (`peerId` names its shared privacy-mode state); `kind`
/// none unless `showVirtualDisplayMenu`. `afterAction` runs after each action is sent (the menu
/// closes or rebuilds itself).
VirtualDisplayMenu getVirtualDisplayMenuChildren(
    FFI &session, const QString &peerId, std::function<void()> afterAction = {});
