/// The dialog that sets a session's trackpad speed: a slider (10 to 1000 percent in steps of 10)
/// and a number field that follow each other. OK or Enter checks the typed value (a red
/// "Invalid format: 10-1000" toast otherwise, the dialog stays), stores it when it changed and
/// lets the session's input take it; while that runs the dialog is locked, and a failure shows
/// a red "Failed" toast and unlocks it. GUI thread.
#pragma once

#include <functional>

#include <QWidget>

class FFI;
class OverlayDialogManager;
class QLineEdit;
class QSlider;

/// The slider, the field and "%". The field keeps what is typed; the slider follows a valid
/// value at once.
class TrackpadSpeedWidget : public QWidget
{
    Q_OBJECT

public:
    TrackpadSpeedWidget(
        int value, std::function<void(const QString &)> onTextChanged, QWidget *parent = nullptr);

    int value() const { return m_value; }
    QSlider *slider() const { return m_slider; }
    QLineEdit *field() const { return m_field; }

    /// From the slider: the value clamped, written into the field.
    void updateValue(int value);
    /// From the field.
    void updateTextValue(const QString &text);

private:
    void showOnSlider();

    std::function<void(const QString &)> m_onTextChanged;
    QSlider *m_slider;
    QLineEdit *m_field;
    int m_value;
};

void trackpadSpeedDialog(OverlayDialogManager &manager, FFI &session);
