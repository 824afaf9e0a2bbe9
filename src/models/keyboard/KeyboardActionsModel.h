/// The toolbar's keyboard actions of one session that take more than one call: typing the local
/// clipboard on the peer (after asking a Wayland peer's user for consent), withdrawing that
/// consent, and typing the stored OS password or asking for it. A child of the session object,
/// made on first use; the toolbar and the shortcut actions call it. GUI thread.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

class FFI;

class KeyboardActionsModel : public QObject
{
    Q_OBJECT

public:
    /// The session's model, made on first use.
    static KeyboardActionsModel &of(FFI &session);

    /// "Send clipboard keystrokes": asks for consent first where a Wayland peer needs it.
    QFuture<void> sendClipboardKeystrokes();
    /// Types the local clipboard's text on the peer; an empty clipboard types nothing.
    QFuture<void> typeClipboard();
    /// Withdraws the stored and this session's consent; a toast says whether it was stored.
    QFuture<void> resetWaylandKeyboardChoice();
    /// "OS Password": types the stored password, or asks for one to store and type. Right after
    /// the edit icon, it only lowers the icon's flag.
    QFuture<void> osPassword();
    /// The edit icon of "OS Password": the password dialog, without typing.
    void osPasswordEditIcon();

    /// The peer is Linux on Wayland, where injected keys need the user's consent.
    bool peerIsWayland() const;

private:
    explicit KeyboardActionsModel(FFI &session);
    void showPasswordDialog(bool sending);

    QPointer<FFI> m_session;
};
