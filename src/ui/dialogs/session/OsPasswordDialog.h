/// The dialog for the peer's operating-system login password, over its OsPasswordDialogModel
/// (which it owns).
#pragma once

#include <memory>

class OverlayDialogManager;
class OsPasswordDialogModel;

void showSetOSPassword(OverlayDialogManager &manager, std::unique_ptr<OsPasswordDialogModel> model);
