/// What a session's models hand to its dialog layer for the screenshot, print-job, keyboard
/// consent and OS-password dialogs: the screenshot dialog's three actions and the request of the
/// platform's save-file dialog. The other three dialogs are views of their own models.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

/// "Save as...", "Copy to clipboard" and "Cancel" of a screenshot that the core holds.
struct ScreenshotDialogActions {
    QString tag;
    std::function<void()> saveAs;
    std::function<void()> copyToClipboard;
    std::function<void()> cancel;
};

struct SaveFileRequest {
    QString title;
    QString suggestedName;
    /// Allowed extensions, without the dot ("png").
    QStringList extensions;
};
