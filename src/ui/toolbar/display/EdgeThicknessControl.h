/// The edge band slider of the display menu's scroll-style section: 20 … 150 px in 1 px steps,
/// the value shown in its thumb ("100px"). Each step the user makes reaches the handler at
/// once, without a pause. GUI thread.
#pragma once

#include <functional>

#include <QWidget>

class ValueThumbSlider;

class EdgeThicknessControl : public QWidget
{
    Q_OBJECT

public:
    EdgeThicknessControl(
        double value, std::function<void(double)> onChanged, QWidget *parent = nullptr);

    ValueThumbSlider &slider() { return *m_slider; }
    /// The value shown, in pixels.
    double value() const;

private:
    ValueThumbSlider *m_slider;
};
