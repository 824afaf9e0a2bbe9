/// The custom scale row of the display menu: "Decrease", the scale slider (5 … 1000 %, 100 % at
/// a third of the track) and "Increase". It shows and changes the percent through its own
/// CustomScaleControls, which applies it to the session after a pause.
#pragma once

#include <QWidget>

class CustomScaleControls;
class FFI;
class QToolButton;
class ValueThumbSlider;

class CustomScaleRow : public QWidget
{
    Q_OBJECT

public:
    /// Divisions of the slider: whole percents over most of its range.
    static constexpr int kSteps = 995;

    explicit CustomScaleRow(FFI &ffi, QWidget *parent = nullptr);

    CustomScaleControls &controls() { return *m_controls; }
    ValueThumbSlider &slider() { return *m_slider; }

private:
    void showState();

    CustomScaleControls *m_controls; // child
    QToolButton *m_decrease;
    ValueThumbSlider *m_slider;
    QToolButton *m_increase;
};
