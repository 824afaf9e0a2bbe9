/// What the models of a window ask of the window they live in: short messages over the window
/// and calls to the other windows of the process. The window layer implements it and hands it
/// to the window's ModelContext; tests hand in a recording double.
#pragma once

#include "common/WindowKinds.h"

#include <QFuture>
#include <QJsonValue>
#include <QString>

class WindowServices
{
public:
    virtual ~WindowServices() = default;

    /// Shows a short message over the window for a few seconds.
    virtual void showToast(const QString &text) = 0;
    /// Calls `method` of window `windowId` (the main window is 0); the answer comes on a later
    /// turn, and the call fails when that window does not answer the method.
    virtual QFuture<QJsonValue> callWindow(int windowId, const QString &method,
                                           const QJsonValue &argument = {})
        = 0;
    /// Calls the active window of a kind, else its first one; a null answer when the kind has no
    /// window.
    virtual QFuture<QJsonValue> callWindowOfKind(WindowType kind, const QString &method,
                                                 const QJsonValue &argument = {})
        = 0;
};
