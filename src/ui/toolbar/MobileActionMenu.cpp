/*
 * Mirrors two independent states on one button: the peer's platform decides its presence, and the
 * overlay's visibility decides its colours. Both are read once in the constructor and then
 * followed through signals. A press only changes the overlay's flag in the dialog manager.
 */
#include "MobileActionMenu.h"

#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "ui/dialogs/OverlayDialogManager.h"
#include "ui/dialogs/SessionDialogLayer.h"
#include "ui/toolbar/ItemPresence.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

MobileActionMenu::MobileActionMenu(FFI &ffi, QWidget *parent)
    : IconMenuButton(ffi.context(),
        {.assetName = u":/velthar/toolbar/actions_mobile.svg"_s,
            .tooltip = u"Mobile Actions"_s,
            .color = toolbartheme::kInactiveColor,
            .hoverColor = toolbartheme::kHoverInactiveColor,
            .topLevel = true},
        parent)
    , m_ffi(&ffi)
    , m_dialogs(SessionDialogLayer::managerOf(ffi))
    , m_presence(new ItemPresence(*this))
{
    setObjectName(u"mobileActionMenu"_s);
    connect(this, &QAbstractButton::clicked, this, &MobileActionMenu::toggle);
    // The manager can be null, in which case the button keeps the inactive colours given above and
    // a press only logs a warning.
    if (m_dialogs) {
        showOverlayVisible(m_dialogs->mobileActionsOverlayVisible());
        connect(m_dialogs, &OverlayDialogManager::mobileActionsOverlayVisibleChanged, this,
            &MobileActionMenu::showOverlayVisible);
    }
    connect(&ffi.ffiModel(), &FfiModel::peerInfoChanged, this, &MobileActionMenu::showPeer);
    showPeer();
}

void MobileActionMenu::showPeer()
{
    m_presence->setPresent(m_ffi && m_ffi->ffiModel().isPeerAndroid());
}

void MobileActionMenu::showOverlayVisible(bool visible)
{
    if (visible)
        setColors(toolbartheme::kActiveColor, toolbartheme::kActiveHoverColor);
    else
        setColors(toolbartheme::kInactiveColor, toolbartheme::kHoverInactiveColor);
}

void MobileActionMenu::toggle()
{
    if (!m_dialogs) {
        qCWarning(lcSession) << "[Toolbar] no dialog layer to show the mobile actions in";
        return;
    }
    // The colours are not touched here; they follow from the manager's change signal, so a bar
    // shown or hidden from elsewhere recolours the button too.
    m_dialogs->setMobileActionsOverlayVisible(!m_dialogs->mobileActionsOverlayVisible());
}
