/// What it takes to ask for a session's message box, without any widget: the box itself
/// (type, title, text, link and flags) and what its buttons do. The models hand these to their
/// session's dialog layer (SessionDialogs::msgBox), which shows the box.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QString>

/// The type is a text of words joined by "-" ("error", "input-password",
/// "custom-nook-nocancel-hasclose", …) that chooses the buttons, icon and colour.
struct MsgBoxRequest {
    /// The text form of the session's UUID; part of the box's tag.
    QString sessionId;
    QString type;
    QString title;
    QString text;
    QString link;
    /// Overrides whether a Cancel button is shown.
    std::optional<bool> hasCancel;
    /// Seconds the reconnect button counts down from ("Connection Error" boxes with a
    /// reconnect action only).
    std::optional<int> reconnectTimeout;
    /// The box shows in a port-forward window, where OK never closes the connection.
    bool inPortForwardWindow = false;

    bool operator==(const MsgBoxRequest &) const = default;
};

struct MsgBoxActions {
    /// Runs on OK instead of closing the connection.
    std::function<void()> onSubmit;
    /// Connects again (force relay as given); offered with the countdown of a "Connection
    /// Error" box.
    std::function<void(bool forceRelay)> reconnect;
    /// Closes the session's connection (its tab).
    std::function<void()> closeConnection;
    /// Tells the core whether the user continues over an insecure connection ("Y") or not
    /// ("N"); finishes when the core has it.
    std::function<QFuture<void>(bool continueSession)> answerInsecureConnection;
};
