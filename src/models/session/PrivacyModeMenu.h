/// The privacy-mode entries of the session's display menu: one "Privacy mode" checkbox for a
/// peer with a single implementation (or none named), one checkbox per implementation otherwise.
/// Built from the peer's privacy-mode state each time the menu opens; the entries carry no
/// shortcut ids (the privacy shortcuts are fixed session actions). Like every builder of the
/// display menu, it gives its texts translated. GUI thread.
#pragma once

#include <QList>
#include <QString>

#include "models/session/ToolbarMenuItems.h"

class FFI;

/// The entries for `peerId`'s current privacy-mode state (its active implementation key, empty
/// while off; read from the window's shared states). Turning privacy mode on while a display
/// other than the first is shown is refused with a message when the implementation cannot
/// follow display switches; turning it off is never refused. Empty when the peer denies privacy
/// mode and it is off, or names an empty list of implementations.
QList<TToggleMenu> toolbarPrivacyMode(FFI &session, const QString &peerId);
