/// Hands the display-side toolbar groups (cursor, display toggles, view style, image quality,
/// codec) to the toolbar's shortcut registration, so their shortcuts get handlers. GUI thread.
#pragma once

#include <QString>

#include "models/toolbar/ToolbarShortcuts.h"

class FFI;

/// Fills the display-side builders of `builders` for `session` (of the peer `peerId`); each
/// does nothing once the session object is gone.
void addDisplayGroupBuilders(ToolbarGroupBuilders &builders, FFI &session, const QString &peerId);
