/// The session menu builders the display menu takes its entries from, as one set of functions
/// so a menu can be handed a different set (a test's scripted entries). `standard()` is the
/// session's own builders. GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"
#include "models/toolbar/display/VirtualDisplayMenu.h"

class FFI;

struct DisplayMenuBuilders {
    using Radios = QFuture<QList<TRadioMenu>>;
    using Toggles = QFuture<QList<TToggleMenu>>;

    std::function<Radios(FFI &)> viewStyle;
    std::function<Radios(FFI &, const QString &peerId)> imageQuality;
    std::function<Radios(FFI &)> codec;
    std::function<Toggles(FFI &, const QString &peerId)> cursor;
    std::function<Toggles(FFI &, const QString &peerId)> displayToggles;
    /// Immediate: built from the peer's privacy-mode state at every build.
    std::function<QList<TToggleMenu>(FFI &, const QString &peerId)> privacyMode;
    std::function<VirtualDisplayMenu(FFI &, const QString &peerId)> virtualDisplays;

    static DisplayMenuBuilders standard();
};
