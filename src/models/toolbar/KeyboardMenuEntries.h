/// The entries of the session toolbar's keyboard menu ("Keyboard Settings") and what each does:
/// the keyboard modes, this keyboard's layout type (Mac OS peers), the window's input sources,
/// view-only mode and showing the local cursor, the keyboard and mouse toggles, the trackpad
/// speed and the Android keys. Read from the session's state at every opening; in view-only
/// mode only view mode and showing the cursor can be changed. GUI thread.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// The whole menu in order. `keyboardMode` is the mode the core reported for this opening;
/// until it answered the menu has no mode radios.
QList<ToolbarMenuEntry> keyboardMenuEntries(
    FFI &session, const QString &peerId, const std::optional<QString> &keyboardMode);
