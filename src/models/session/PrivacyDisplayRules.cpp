/*
 * Decides from the peer's platform, version and reported extras what the session's menus and
 * shortcuts may offer. Both rules start from the platform, and a platform they do not name gets
 * false.
 */
#include "PrivacyDisplayRules.h"

#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/PeerInfo.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// The Windows privacy modes that hide the peer's screen display by display.
bool isWindowsMode1PrivacyImpl(const QString &implKey)
{
    return implKey == "privacy_mode_impl_mag"_L1
        || implKey == "privacy_mode_impl_exclude_from_capture"_L1;
}

} // namespace

bool allowDisplaySwitchInPrivacyMode(
    PlatformFFI &core, const PeerInfo &peer, const QString &implKey)
{
    if (peer.platform == "Mac OS"_L1)
        return true;
    // Both conditions must hold: the magnifier key gives false at version 1.4.7 and true at 1.4.8.
    // With another key the versions are not compared at all.
    if (peer.platform == "Windows"_L1)
        return isWindowsMode1PrivacyImpl(implKey)
            && versionCmp(core, peer.version, u"1.4.8"_s) >= 0;
    return false;
}

bool showVirtualDisplayMenu(FFI &session)
{
    const PeerInfo &peer = session.ffiModel().peerInfo();
    // With the platform known to be Windows, isInstalled depends on the peer's own flag, and a
    // peer that sent none gets no menu.
    return peer.platform == "Windows"_L1 && peer.isInstalled()
        && (peer.isQuorvaneIdd() || peer.isAmyuniIdd());
}
