/*
 * Turns the peer's virtual-display state into menu values whose handlers each send one plug
 * change. The peer information picks the driver's layout, and the privacy-mode state decides at
 * build time whether entries get handlers; an entry without one is disabled. Counts and check
 * marks are a snapshot, so the menu has to be built again to show a change.
 */
#include "VirtualDisplayMenu.h"

#include <QPointer>

#include "QuorvaneSessionOps.h"
#include "models/display/PrivacyDisplayRules.h"
#include "models/session/CoreCall.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/ToolbarBuilderSupport.h"

using namespace Qt::StringLiterals;
using namespace toolbarbuilders;

namespace {

/// Index -1 with "off" unplugs every virtual display; index 0 plugs one in or out for the
/// driver that only counts them.
constexpr qint32 kAllDisplays = -1;
constexpr qint32 kAnyDisplay = 0;

/// Sends one plug change, then runs `afterAction`.
std::function<void()> plugAction(
    FFI &session, qint32 index, bool on, const std::function<void()> &afterAction)
{
    return [weak = QPointer<FFI>(&session), index, on, afterAction] {
        if (!weak)
            return;
        // afterAction follows without a continuation on this future, so it must not rely on the
        // peer having made the change already.
        corecall::sendLogged(*weak, "[Toolbar] the virtual display was not changed:", [&] {
            return weak->sessionOps().sessionToggleVirtualDisplay(weak->sessionId(), index, on);
        });
        if (afterAction)
            afterAction();
    };
}

} // namespace

VirtualDisplayMenu getVirtualDisplayMenuChildren(
    FFI &session, const QString &peerId, std::function<void()> afterAction)
{
    VirtualDisplayMenu menu;
    if (!showVirtualDisplayMenu(session))
        return menu;
    const PeerInfo &peer = session.ffiModel().peerInfo();
    // Plugging displays in or out would show the peer's screen through privacy mode.
    const bool enabled = privacyModeState(session, peerId).isEmpty();
    menu.plugOutAll.child = text(session, u"Plug out all"_s);
    if (peer.isQuorvaneIdd()) {
        menu.kind = VirtualDisplayMenu::Kind::ownDriver;
        const QList<int> plugged = peer.quorvaneVirtualDisplays();
        // Real displays count from 1, which keeps them apart from the special indexes 0 and -1.
        // With displays 1 and 3 plugged in, the first and third boxes are checked.
        for (int index = 1; index <= VirtualDisplayMenu::kMaxDisplays; ++index) {
            TToggleMenu entry {text(session, u"Virtual display"_s) + u' ' + QString::number(index),
                plugged.contains(index), {}, {}};
            if (enabled) {
                // The plug action is made at the click, because only then is the wanted state
                // known.
                entry.onChanged = [weak = QPointer<FFI>(&session), index, afterAction](bool on) {
                    if (weak)
                        plugAction(*weak, index, on, afterAction)();
                };
            }
            menu.displays.append(entry);
        }
        if (enabled)
            menu.plugOutAll.onPressed = plugAction(session, kAllDisplays, false, afterAction);
        return menu;
    }
    menu.kind = VirtualDisplayMenu::Kind::otherDriver;
    menu.count = peer.amyuniVirtualDisplayCount();
    // With a count of 0 only plus has a handler, at 1 to 3 all have one, and at 4 plus has none.
    if (enabled && menu.count > 0) {
        menu.onMinus = plugAction(session, kAnyDisplay, false, afterAction);
        menu.plugOutAll.onPressed = plugAction(session, kAllDisplays, false, afterAction);
    }
    if (enabled && menu.count < VirtualDisplayMenu::kMaxDisplays)
        menu.onPlus = plugAction(session, kAnyDisplay, true, afterAction);
    return menu;
}
