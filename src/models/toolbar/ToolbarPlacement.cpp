/*
 * Decides what the bar holds in two steps: `placementFacts` gathers the present state of window
 * and session into a plain value, and `isPlaced` judges each item from that value alone. The facts
 * do not follow later changes, so they have to be gathered again after one.
 */
#include "ToolbarPlacement.h"

#include "models/display/PrivacyDisplayRules.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

namespace toolbarplacement {

PlacementFacts placementFacts(ModelContext &context, FFI &ffi, const QString &peerId)
{
    PlacementFacts facts;
    const PeerInfo &peer = ffi.ffiModel().peerInfo();
    facts.displayCount = peer.displaysCount();
    facts.monitorSwitchOnBar
        = context.options().mainGetLocalBoolOptionSync(QString::fromLatin1(kMonitorSwitchOption));
    const ObservableText *privacy = PrivacyModeState::find(context.registry(), peerId);
    // No privacy state for the peer counts like an empty one: privacy mode is off and switching
    // displays is allowed.
    const QString implKey = privacy ? privacy->value() : QString();
    facts.displaySwitchAllowed = implKey.isEmpty()
        || allowDisplaySwitchInPrivacyMode(context.platformFFI(), peer, implKey);
    facts.connType = ffi.connType();
    return facts;
}

bool isPlaced(ToolbarItem item, const PlacementFacts &facts)
{
    const bool monitorsShown = facts.displayCount >= 2 && facts.displaySwitchAllowed;
    switch (item) {
    case ToolbarItem::mainMonitorSwitch:
        return monitorsShown && facts.monitorSwitchOnBar;
    case ToolbarItem::monitorMenu:
        return monitorsShown;
    case ToolbarItem::keyboard:
        return facts.connType == ConnType::defaultConn;
    // Listed without a default, so a compiler can warn when a new item has no case.
    case ToolbarItem::pin:
    case ToolbarItem::mobileActions:
    case ToolbarItem::control:
    case ToolbarItem::display:
    case ToolbarItem::chat:
    case ToolbarItem::voiceCall:
    case ToolbarItem::record:
    case ToolbarItem::close:
        break;
    }
    return true;
}

} // namespace toolbarplacement
