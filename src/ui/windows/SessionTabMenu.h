/// What a remote-desktop or camera tab's context menu offers, decided from the session's facts
/// so the rules can be checked without a menu: moving the tab to a new window (only with
/// several tabs), hiding or showing the tab's toolbar, locking the peer's screen and sending
/// Ctrl+Alt+Del (remote control with the keyboard permission, not view-only), copying the
/// fingerprint and closing the tab.
#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "common/WindowKinds.h"

enum class TabMenuEntry {
    hideToolbar,
    showToolbar,
    moveToNewWindow,
    insertLock,
    insertCtrlAltDel,
    divider,
    copyFingerprint,
    close
};

struct TabMenuFacts {
    WindowType kind = WindowType::RemoteDesktop;
    int tabCount = 1;
    QString platform;
    bool keyboardPermitted = true;
    bool viewOnly = false;
    bool sasEnabled = false;
    /// The tab's toolbar is hidden; unset while the tab has no toolbar state.
    std::optional<bool> toolbarHidden = std::nullopt;
};

/// The entries in menu order.
QList<TabMenuEntry> tabMenuEntries(const TabMenuFacts &facts);
