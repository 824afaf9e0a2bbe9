/// The toolbar's red close button: asks for the connection-end note first where the session
/// wants one, and closes the peer's tab unless the user cancelled there. GUI thread.
#pragma once

#include <functional>

#include <QFuture>
#include <QPointer>

#include "ui/toolbar/IconMenuButton.h"

class FFI;

class CloseMenu : public IconMenuButton
{
    Q_OBJECT

public:
    /// Answers whether the user cancelled the close in the connection-end note.
    using AskNote = std::function<QFuture<bool>(FFI &session)>;

    /// `askNote` defaults to the session's own note rule (closeCancelledByNote).
    CloseMenu(const QString &peerId, FFI &ffi, QWidget *parent = nullptr, AskNote askNote = {});

    /// What a press does.
    void closeSession();

private:
    QString m_peerId;
    QPointer<FFI> m_ffi;
    AskNote m_askNote;
};
