/// The view of OverlayDialogManager::showLoading: a progress indicator, the translated text and
/// a "Cancel" button; Escape cancels too.
#pragma once

#include <functional>

#include <QString>

class CustomAlertDialog;
struct DialogServices;

CustomAlertDialog *loadingDialog(
    const DialogServices &services, const QString &text, std::function<void()> cancel);
