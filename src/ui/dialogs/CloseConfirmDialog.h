/// The question before a window with several tabs closes: "Disconnect all devices?", with a
/// box (ticked) to keep asking next time. OK stores the box as the local option
/// "enable-confirm-closing-tabs" and answers true; Cancel or Escape change nothing and answer
/// false.
#pragma once

#include <QFuture>

class AppOptions;
class OverlayDialogManager;

inline constexpr char kConfirmClosingTabsOption[] = "enable-confirm-closing-tabs";

/// Shown through `dialogs`; false as well when it cannot be shown.
QFuture<bool> closeConfirmDialog(OverlayDialogManager &dialogs, AppOptions &options);
