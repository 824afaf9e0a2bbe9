/*
 * Connects each section of the display menu to the toolbar function that builds it. The result is
 * a plain value, so a caller can replace single entries in its copy without affecting what a later
 * standard() returns.
 */
#include "DisplayMenuBuilders.h"

#include "models/session/CodecMenu.h"
#include "models/session/CursorMenu.h"
#include "models/session/DisplayToggleMenu.h"
#include "models/session/ImageQualityMenu.h"
#include "models/session/PrivacyModeMenu.h"
#include "models/session/ViewStyleMenu.h"

DisplayMenuBuilders DisplayMenuBuilders::standard()
{
    DisplayMenuBuilders builders;
    builders.viewStyle = toolbarViewStyle;
    builders.imageQuality = toolbarImageQuality;
    builders.codec = toolbarCodec;
    builders.cursor = toolbarCursor;
    builders.displayToggles = toolbarDisplayToggle;
    builders.privacyMode = toolbarPrivacyMode;
    // The menu builds itself again after each action, so no after-action step is needed.
    builders.virtualDisplays = [](FFI &session, const QString &peerId) {
        return getVirtualDisplayMenuChildren(session, peerId);
    };
    return builders;
}
