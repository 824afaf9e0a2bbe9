/// The question a transfer asks before it writes over a file that exists on the receiving
/// side: "Cancel" (the whole batch), "Skip" (this file) or "OK" (overwrite), optionally "Do this
/// for all conflicts". Enter answers OK, Escape Cancel; a dismissed dialog skips. GUI thread.
#pragma once

#include <QFuture>
#include <QString>

#include "models/services/FileConfirmQuestion.h"

class OverlayDialogManager;

/// The tag the dialog shows under: a session asks one question at a time.
inline constexpr char kOverwriteDialogTag[] = "file-overwrite-confirm";

QFuture<FileConfirmAnswer> showOverwriteDialog(
    OverlayDialogManager &manager, const FileConfirmQuestion &question);
