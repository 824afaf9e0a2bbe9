/// The state behind a custom-scale row (decrease, slider, increase): the percent shown and the
/// slider position, the snap to 100 % and the whole-percent nudges. Every change is applied
/// 300 ms after the last one: stored as the session's "custom_scale_percent", the view style set
/// to "custom" when it is not, and the canvas rescaled. Made by the row's view for as long as it
/// shows; a change still pending when it goes is dropped. GUI thread.
#pragma once

#include <chrono>

#include <QFuture>
#include <QObject>
#include <QPointer>

class FFI;
class Timer;

class CustomScaleControls : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kApplyDelay {300};

    CustomScaleControls(FFI &ffi, QObject *parent = nullptr);
    ~CustomScaleControls() override;

    int scalePercent() const { return m_scalePercent; }
    /// 0 … 1; 0 until the stored percent is loaded.
    double sliderPosition() const { return m_sliderPosition; }

    /// Reads the stored percent; a failure keeps 100 % (logged).
    QFuture<void> load();
    /// The slider moved to `position` (0 … 1, snapped to 100 % near it).
    void onSliderChanged(double position);
    /// The decrease (-1) and increase (+1) buttons; a nudge at a limit is still applied.
    void nudgeScale(int delta);

Q_SIGNALS:
    /// The shown percent or slider position changed: the view redraws.
    void changed();
    /// The user chose a new percent (before it is applied).
    void percentChosen(int percent);
    /// The percent reached the session and the canvas.
    void applied(int percent);

private:
    void show(int percent, double position);
    void schedule(int percent);
    QFuture<void> applyScale(int percent);

    QPointer<FFI> m_ffi;
    Timer *m_debounce; // child
    int m_scalePercent = 100;
    double m_sliderPosition = 0;
    int m_pendingPercent = 100;
};
