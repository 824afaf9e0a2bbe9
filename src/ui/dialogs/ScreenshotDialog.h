/// The dialog over a session that offers what to do with the screenshot the core took.
#pragma once

#include "models/services/PeripheryDialogs.h"

class OverlayDialogManager;

/// "Save as...", "Copy to clipboard" and "Cancel" under `actions.tag`; no Enter or Escape
/// action, so only a deliberate choice answers the core.
void showScreenshotDialog(OverlayDialogManager &manager, const ScreenshotDialogActions &actions);
