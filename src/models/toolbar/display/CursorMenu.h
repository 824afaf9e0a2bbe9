/// The cursor checkboxes of the session's display menu: show the remote cursor, follow it,
/// follow the remote window focus, and zoom the cursor. GUI thread.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// Reads the session's current values and ends by registering the group's shortcut handlers.
/// Building also settles the peer's cursor states: "Show remote cursor" is unlocked while all
/// displays are in view or the session has a window per display, and following the remote
/// cursor locks it and shows the cursor (toggling "show-remote-cursor" on when it was off).
/// A failed core read fails the result.
QFuture<QList<TToggleMenu>> toolbarCursor(FFI &session, const QString &peerId);
