/// What the core tells the user about a session's connection, as message boxes chosen by their
/// type: the password and login boxes, the relay hint, the waiting-for-image notice, the
/// privacy-mode failure, the generic box with its automatic retry and the connection-end note,
/// toasts, and closing a box the core asked for. Owned by the session's FfiModel. GUI thread.
#pragma once

#include <chrono>

#include <QFuture>
#include <QObject>

class FfiModel;
class QJsonObject;
class QString;
class QUuid;
class SessionDialogs;
struct MsgBoxRequest;

class SessionMessageBoxes : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kPrivacyFailedDelay {3};

    explicit SessionMessageBoxes(FfiModel &model);

    /// A "msgbox" event of the session.
    QFuture<void> handleMsgBox(const QJsonObject &event, const QUuid &sessionId);
    /// The generic message box, with an automatic reconnect when `retry`.
    QFuture<void> showMsgBox(const QUuid &sessionId, const QString &type, const QString &title,
        const QString &text, const QString &link, bool retry);
    /// The privacy-mode failure box, a little later (not once the session closed).
    void showPrivacyFailedDialog(const QUuid &sessionId, const QString &type, const QString &title,
        const QString &text, const QString &link, bool retry);
    /// The direct connection failed: "Retry" or "Connect via relay".
    QFuture<void> showRelayHintDialog(
        const QUuid &sessionId, const QString &type, const QString &title, const QString &text);
    void showConnectedWaitingForImage(
        const QUuid &sessionId, const QString &type, const QString &title, const QString &text);
    /// A message box titled "Prompt".
    void prompt(const QUuid &sessionId, const QString &type, const QString &text);
    void handleToast(const QJsonObject &event);
    void cancelMsgBox(const QJsonObject &event, const QUuid &sessionId);
    /// Whether the user may leave a note as the connection ends: needs the option, the audit
    /// server's connection endpoint and an audit id, none of which this build holds yet.
    bool allowAskForNoteAtEndOfConnection(bool closing) const;

private:
    /// Ends the session after the connection-end note, unless the user cancelled.
    QFuture<void> askNoteThenClose(const MsgBoxRequest &box, bool closeUnlessCancelled);

    FfiModel &m_model;
};

/// Closes the session's waiting-for-image notice (the first frame came).
void clearWaitingForImage(SessionDialogs &dialogs, const QUuid &sessionId);
