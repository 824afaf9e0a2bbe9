/*
 * Derives the display rules from the peer's platform, version, driver and active privacy mode, and
 * keeps the time of the last toggle. That time sits in one object per window, found through the
 * window's registry, so the code that sends a toggle and the code that reads the time share it
 * without passing it around.
 */
#include "PrivacyDisplayRules.h"

#include <optional>

#include "common/Clock.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/PeerInfo.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// The window's one copy of the time of its last privacy-mode toggle, made on first use.
class PrivacyModeToggleTime : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static PrivacyModeToggleTime &of(ModelContext &window)
    {
        return window.registry().findOrMake<PrivacyModeToggleTime>(&window);
    }

    std::optional<QDateTime> time;
};

QDateTime now(ModelContext &window)
{
    return QDateTime::fromMSecsSinceEpoch(window.clock().msecsSinceEpoch());
}

} // namespace

bool isWindowsMode1PrivacyImpl(const QString &implKey)
{
    return implKey == "privacy_mode_impl_mag"_L1
        || implKey == "privacy_mode_impl_exclude_from_capture"_L1;
}

bool allowDisplaySwitchInPrivacyMode(
    PlatformFFI &core, const PeerInfo &peer, const QString &implKey)
{
    if (peer.platform == "Mac OS"_L1)
        return true;
    // Both parts must hold: a 1.4.7 peer with the magnifier is refused, and so is a 1.4.8 peer
    // with another privacy mode.
    if (peer.platform == "Windows"_L1)
        return isWindowsMode1PrivacyImpl(implKey)
            && versionCmp(core, peer.version, u"1.4.8"_s) >= 0;
    return false;
}

bool showVirtualDisplayMenu(FFI &session)
{
    const PeerInfo &peer = session.ffiModel().peerInfo();
    return peer.platform == "Windows"_L1 && peer.isInstalled()
        && (peer.isQuorvaneIdd() || peer.isAmyuniIdd());
}

QDateTime togglePrivacyModeTime(ModelContext &window)
{
    PrivacyModeToggleTime &stamp = PrivacyModeToggleTime::of(window);
    // The default is stored, not computed on each read. A first read at 12:00 fixes 11:00, and a
    // read at 12:30 still gives 11:00 unless a toggle was marked in between.
    if (!stamp.time)
        stamp.time = now(window).addSecs(-3600);
    return *stamp.time;
}

void setTogglePrivacyModeTime(ModelContext &window, const QDateTime &time)
{
    PrivacyModeToggleTime::of(window).time = time;
}

void markPrivacyModeToggled(ModelContext &window)
{
    setTogglePrivacyModeTime(window, now(window));
}

#include "PrivacyDisplayRules.moc"
