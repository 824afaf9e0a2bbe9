/// The toolbar's voice-call item, following the session's call: while the peer has not
/// answered, a red "Waiting" button that withdraws the call; once connected, the "Voice call"
/// menu with the sound inputs to choose from and "Stop voice call"; otherwise nothing (the item
/// hides). GUI thread.
#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include "models/chat/SessionChat.h"

class FFI;
class QAction;
class QHBoxLayout;

class VoiceCallMenu : public QWidget
{
    Q_OBJECT

public:
    /// Device names wider than this are cut with an ellipsis.
    static constexpr int kDeviceNameWidth = 250;

    explicit VoiceCallMenu(FFI &ffi, QWidget *parent = nullptr);

    /// The button shown now (waiting or connected); null while there is no call.
    QWidget *button() const { return m_button; }

private:
    void rebuild();
    QWidget *waitingButton();
    QWidget *callMenu();
    /// Fills the open call menu with the sound inputs once they are read.
    void loadAudioInputs();

    QPointer<FFI> m_ffi;
    QPointer<SessionChat> m_chat;
    QHBoxLayout *m_row;
    QPointer<QWidget> m_button;
    std::optional<SessionChat::VoiceCallStatus> m_shown;
};
