/// What the models of a window ask of the window they live in: short messages over the window
/// and calls to the other windows of the process. The window layer implements it and hands it
/// to the window's ModelContext; tests hand in a recording double.
#pragma once

#include <chrono>
#include <optional>

#include <QFuture>
#include <QJsonValue>
#include <QString>

#include "common/Links.h"
#include "common/WindowKinds.h"

class WindowServices
{
public:
    virtual ~WindowServices() = default;

    enum class ToastStyle { normal, error };

    /// Shows a short message over the window for a few seconds.
    virtual void showToast(const QString &text) = 0;
    /// A session's message for `duration`, in red for an error; it closes on a click and
    /// replaces the one shown. A plain toast where the window has no such toasts.
    virtual void showSessionToast(
        const QString &text, ToastStyle style, std::chrono::milliseconds duration)
    {
        (void)style;
        (void)duration;
        showToast(text);
    }
    /// A busy indicator over the window for `duration`; nothing where the window has none.
    virtual void showLoadingToast(std::chrono::milliseconds duration) { (void)duration; }
    /// Calls `method` of window `windowId` (the main window is 0); the answer comes on a later
    /// turn, and the call fails when that window does not answer the method.
    virtual QFuture<QJsonValue> callWindow(
        int windowId, const QString &method, const QJsonValue &argument = {})
        = 0;
    /// Calls the active window of a kind, else its first one; a null answer when the kind has no
    /// window.
    virtual QFuture<QJsonValue> callWindowOfKind(
        WindowType kind, const QString &method, const QJsonValue &argument = {})
        = 0;

    /// Opens a session of `kind` to `peerId` the way the home page's connect does (the main
    /// window opens it), handing it the connection token and login method of a session already
    /// open to that peer. Logged and nothing else where the window cannot connect.
    virtual QFuture<void> connectWithToken(const QString &peerId, UriLinkType kind,
        const std::optional<QString> &connToken, const QString &loginMethod);
    /// The account login dialog; true once the user logged in, false when they gave up. False
    /// (logged) where the window has no login dialog.
    virtual QFuture<bool> loginDialog();
};
