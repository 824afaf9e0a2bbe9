/// What the display menu's builders share: the peer's privacy-mode state as this window knows
/// it, their translated texts and a session toggle entry. GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

namespace toolbarbuilders {

/// The text of key `key` as the user reads it.
QString text(FFI &session, const QString &key);
/// The key of the peer's active privacy-mode implementation; empty while off, or when this
/// window keeps no state for the peer.
QString privacyModeState(FFI &session, const QString &peerId);

/// A checkbox on the session toggle `option`: checked as the core reads it now; a change flips
/// it once and then runs `afterToggle` (when given), both logged on failure. Disabled unless
/// `enabled`.
TToggleMenu sessionToggleEntry(FFI &session, const QString &labelKey, const QString &option,
    const QString &actionId, bool enabled = true,
    std::function<QFuture<void>(FFI &)> afterToggle = {});

} // namespace toolbarbuilders
