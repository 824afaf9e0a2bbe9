/*
 * Fills the set with the session's own menu builders. DisplayMenuReads calls the ones that answer
 * through a future and skips a slot left empty; the privacy-mode and virtual-display slots return
 * their result directly, so no arrival is announced for them.
 */
#include "DisplayMenuBuilders.h"

#include "models/toolbar/display/CodecMenu.h"
#include "models/toolbar/display/CursorMenu.h"
#include "models/toolbar/display/DisplayToggleMenu.h"
#include "models/toolbar/display/ImageQualityMenu.h"
#include "models/toolbar/display/PrivacyModeMenu.h"
#include "models/toolbar/display/ViewStyleMenu.h"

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
