/// The "Resolution" entry of the display menu: a nested submenu of the peer's display sizes
/// built from the ResolutionsMenu state: the display's original size, this machine's size,
/// the custom row on virtual displays, then the sizes the peer supports. GUI thread.
#pragma once

#include <functional>

class FFI;
class QAction;
class QWidget;
class ResolutionsMenu;

namespace resolutionssubmenu {

/// The entry, or null when the submenu has nothing to offer (no control, one size, or all
/// displays in view). `anchor` is the display menu's button; `closeMenus` closes the display
/// menu, which a custom size that was sent does.
QAction *build(
    FFI &session, ResolutionsMenu &resolutions, QWidget *anchor, std::function<void()> closeMenus);

} // namespace resolutionssubmenu
