/// The dialog that asks the user to let keystrokes reach a Wayland peer, over its
/// WaylandConsentDialogModel (which it owns).
#pragma once

#include <memory>

class OverlayDialogManager;
class WaylandConsentDialogModel;

/// Neither a click outside nor the back action closes it; every control is disabled while OK
/// runs.
void showWaylandKeyboardConsent(
    OverlayDialogManager &manager, std::unique_ptr<WaylandConsentDialogModel> model);
