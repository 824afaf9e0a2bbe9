/// The toolbar's recording button: red "Stop session recording" while the session records,
/// "Start session recording" otherwise; a press starts or stops. Hidden when the local option
/// "hide-recording-button" is "Y", and while not recording when the peer refused "recording"
/// (a recording that runs keeps its stop button). Rebuilt whenever the session's peer state or
/// its recording changes. GUI thread.
#pragma once

#include <QPointer>
#include <QWidget>

class FFI;
class IconMenuButton;
class QHBoxLayout;

class RecordMenu : public QWidget
{
    Q_OBJECT

public:
    explicit RecordMenu(FFI &ffi, QWidget *parent = nullptr);

    /// The button shown now; null while hidden.
    IconMenuButton *button() const { return m_button; }

private:
    void rebuild();

    QPointer<FFI> m_ffi;
    QHBoxLayout *m_row;
    QPointer<IconMenuButton> m_button;
    /// What the shown button is for: recording or not.
    bool m_buttonRecording = false;
};
