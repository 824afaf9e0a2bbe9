/// Small rules the toolbar and the session shortcuts share: whether a peer lets the view switch
/// displays while privacy mode is on, and whether the session offers the virtual-display menu.
/// GUI thread.
#pragma once

#include <QString>

class FFI;
class PlatformFFI;
struct PeerInfo;

/// True for a Mac OS peer; for a Windows peer from 1.4.8 on whose privacy mode is the
/// magnifier or the capture exclusion; false otherwise. Callers ask only while privacy mode is
/// on (`implKey` is the active implementation).
bool allowDisplaySwitchInPrivacyMode(
    PlatformFFI &core, const PeerInfo &peer, const QString &implKey);
/// True only for an installed Windows peer that runs a virtual-display driver we support.
bool showVirtualDisplayMenu(FFI &session);
