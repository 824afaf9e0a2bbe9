/// The choice of one of the peer's Windows user sessions: the sessions' names in a drop-down,
/// the first chosen, and "Connect", which sends the chosen session's id. A list that cannot be
/// read, or holds no session, still opens the dialog, with a message and "Cancel" (which closes
/// the connection), so the peer is never left waiting for an answer. GUI thread.
#pragma once

#include <functional>

#include <QString>

class FFI;
class OverlayDialogManager;

void showWindowsSessionsDialog(OverlayDialogManager &manager, FFI &session, const QString &title,
    const QString &text, const QString &sessions, std::function<void()> closeConnection);
