/// The switch between the light and the dark theme as a cross-fade instead of a jump: just
/// before a window shows the new theme, a picture of its old look is laid over it and fades out
/// over 200 ms, letting the new look show through. Clicks pass through it. It removes itself
/// when done, or when the window changes size meanwhile (the picture would no longer fit).
/// GUI thread, on the window's Clock.
#pragma once

#include <chrono>

#include <QPixmap>
#include <QWidget>

class Clock;
class Timer;

class ThemeCrossFade : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration {200};

    /// Lays the old look of `window` (as it is now) over it; a fade still running there is
    /// replaced. Answers the fade, or null when the window is not shown.
    static ThemeCrossFade *start(QWidget &window, Clock &clock);

    /// How much of the old look still shows (1 at the start, 0 at the end).
    double opacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeCrossFade(QWidget &window, Clock &clock, QPixmap oldLook);

    Clock &m_clock;
    QPixmap m_oldLook;
    std::chrono::milliseconds m_start;
    Timer *m_tick;
};
