/// One remote shell of a session as its session object sees it: terminal models register under
/// their terminal id with the session object they share, which routes each "terminal_response"
/// to its terminal and disposes of them all when it closes. GUI thread.
#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>

class SessionTerminal : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The event's "terminal_id" as an integer or a numeric text; 0 (logged) when it is missing
    /// or not a number.
    static int getTerminalIdFromEvt(const QJsonObject &event);
    /// "success" as a boolean or a text equal to "true" in any case; false (logged) otherwise.
    static bool getSuccessFromEvt(const QJsonObject &event);
    /// "exit_code" as an integer or a numeric text; 0 (logged) otherwise.
    static int getExitCodeFromEvt(const QJsonObject &event);

    /// Releases the terminal; its session object is closing.
    virtual void dispose() = 0;
    /// One "terminal_response" event for this terminal.
    virtual void handleTerminalResponse(const QJsonObject &event) = 0;
    /// Opens the terminal on the peer (peer information arrived on a terminal connection).
    virtual QFuture<void> openTerminal(bool force) = 0;
    /// Whether the terminal is opened even where the peer already has one of that id.
    virtual bool forceOpen() const { return false; }
};
