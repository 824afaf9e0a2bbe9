/// Small rules the toolbar and the session shortcuts share: whether a peer lets the view switch
/// displays while privacy mode is on, whether the session offers the virtual-display menu, and
/// when this window last sent a privacy-mode toggle. GUI thread.
#pragma once

#include <QDateTime>
#include <QString>

class FFI;
class ModelContext;
class PlatformFFI;
struct PeerInfo;

/// True for a Mac OS peer; for a Windows peer from 1.4.8 on whose privacy mode is the
/// magnifier or the capture exclusion; false otherwise. Callers ask only while privacy mode is
/// on (`implKey` is the active implementation).
bool allowDisplaySwitchInPrivacyMode(
    PlatformFFI &core, const PeerInfo &peer, const QString &implKey);
/// The Windows privacy modes that hide the peer's screen display by display: the magnifier and
/// the capture exclusion.
bool isWindowsMode1PrivacyImpl(const QString &implKey);
/// True only for an installed Windows peer that runs a virtual-display driver we support.
bool showVirtualDisplayMenu(FFI &session);

/// When this window last sent a privacy-mode toggle (local time, the window's clock). Until one
/// is sent it reads an hour before the moment it was first read, so "recently toggled" is false.
QDateTime togglePrivacyModeTime(ModelContext &window);
void setTogglePrivacyModeTime(ModelContext &window, const QDateTime &time);
/// The privacy-mode toggles call it whenever they send a toggle: the time becomes now.
void markPrivacyModeToggled(ModelContext &window);
