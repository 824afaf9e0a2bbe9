/// The privacy-mode entries of the session's display menu: one "Privacy mode" checkbox for a
/// peer with a single implementation (or none named), one checkbox per implementation otherwise.
/// Built from the peer's privacy-mode state each time the menu opens; the entries carry no
/// shortcut ids (the privacy shortcuts are fixed session actions). Like every builder of the
/// display menu, it gives its texts translated. GUI thread.
#pragma once

#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// The entries for `peerId`'s current privacy-mode state (its active implementation key, empty
/// while off; read from the window's shared states). Turning privacy mode on while a display
/// other than the first is shown is refused with a message when the implementation cannot
/// follow display switches; turning it off is never refused. Empty when the peer denies privacy
/// mode and it is off, or names an empty list of implementations.
QList<TToggleMenu> toolbarPrivacyMode(FFI &session, const QString &peerId);

/// Whether privacy mode `implKey` may be turned `on` with the display shown now: turning it off
/// always may; on, when the implementation follows display switches, or the first display is
/// shown in a session without a window per display. Otherwise the session's message box asks
/// the user to switch to display 1 first, and the answer is false.
bool checkDisplayAllowedForPrivacyMode(FFI &session, const QString &implKey, bool on);
