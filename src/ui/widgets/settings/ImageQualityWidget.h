/// The custom image quality controls: a bitrate slider (10–100 %, or to 2000 % with "More") and,
/// when asked for, a frame-rate slider (5–120). Each callback hears the settled value 1 s after
/// the last change, on the dialog layer's clock, so a drag reports once. GUI thread.
#pragma once

#include <functional>

#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;
class Timer;
struct DialogServices;

struct ImageQualityWidgetOptions {
    /// None: the slider does not move.
    std::function<void(double)> onFpsChanged;
    std::function<void(double)> onQualityChanged;
    bool showFps = true;
    bool showMoreQuality = true;
    double initFps = 30;
    double initQuality = 50;
};

class ImageQualityWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSettleMs = 1000;

    ImageQualityWidget(const DialogServices &services, ImageQualityWidgetOptions options,
        QWidget *parent = nullptr);

    double quality() const { return m_quality; }
    double fps() const { return m_fps; }
    bool more() const { return m_more; }
    QSlider *qualitySlider() const { return m_qualitySlider; }
    QSlider *fpsSlider() const { return m_fpsSlider; }
    QCheckBox *moreBox() const { return m_moreBox; }

    /// As the user sets them: the value snaps to the slider's steps.
    void setQuality(double quality);
    void setFps(double fps);
    void setMore(bool more);

private:
    void showQuality();
    int qualityStep() const;
    int qualityMax() const;

    ImageQualityWidgetOptions m_options;
    double m_quality;
    double m_fps;
    bool m_more;
    QSlider *m_qualitySlider;
    QLabel *m_qualityValue;
    QCheckBox *m_moreBox = nullptr;
    QSlider *m_fpsSlider = nullptr;
    QLabel *m_fpsValue = nullptr;
    Timer *m_qualitySettle;
    Timer *m_fpsSettle;
};

/// The controls as one widget, for dialogs that take a content widget.
QWidget *customImageQualityWidget(
    const DialogServices &services, ImageQualityWidgetOptions options);
