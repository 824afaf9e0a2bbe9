#include "ImageQualityWidget.h"

#include <cmath>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "common/Clock.h"
#include "ui/dialogs/DialogServices.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kQualityMin = 10;
constexpr int kQualityMax = 100;
constexpr int kQualityMoreMax = 2000;
constexpr int kQualityStep = 5;
constexpr int kQualityMoreStep = 10;
constexpr int kFpsMin = 5;
constexpr int kFpsMax = 120;
constexpr int kFpsStep = 5;
constexpr int kQualityTextPixels = 15;

QLabel *qualityLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(kQualityTextPixels);
    label->setFont(font);
    return label;
}

QSlider *stepSlider(int min, int max, int step, const QString &name)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(0, (max - min) / step);
    slider->setMinimumWidth(200);
    return slider;
}

} // namespace

ImageQualityWidget::ImageQualityWidget(
    const DialogServices &services, ImageQualityWidgetOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_qualitySettle(new Timer(services.timers(), this))
    , m_fpsSettle(new Timer(services.timers(), this))
{
    const int maxQuality = m_options.showMoreQuality ? kQualityMoreMax : kQualityMax;
    m_quality = m_options.initQuality < kQualityMin || m_options.initQuality > maxQuality
        ? 50
        : m_options.initQuality;
    m_fps = m_options.initFps < kFpsMin || m_options.initFps > kFpsMax ? 30 : m_options.initFps;
    m_more = m_quality > kQualityMax;

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_qualitySlider = stepSlider(kQualityMin, kQualityMax, kQualityStep, u"qualitySlider"_s);
    m_qualitySlider->setEnabled(bool(m_options.onQualityChanged));
    m_qualityValue = qualityLabel({});
    m_qualityValue->setObjectName(u"qualityValue"_s);
    grid->addWidget(m_qualitySlider, 0, 0);
    grid->addWidget(m_qualityValue, 0, 1);
    grid->addWidget(qualityLabel(services.tr(u"Bitrate"_s)), 0, 2);
    if (m_options.showMoreQuality) {
        m_moreBox = new QCheckBox(services.tr(u"More"_s));
        m_moreBox->setObjectName(u"qualityMore"_s);
        m_moreBox->setChecked(m_more);
        grid->addWidget(m_moreBox, 0, 3);
        QObject::connect(m_moreBox, &QCheckBox::toggled, this, [this](bool on) { setMore(on); });
    }
    QObject::connect(m_qualitySlider, &QSlider::valueChanged, this,
        [this](int index) { setQuality(kQualityMin + index * qualityStep()); });
    m_qualitySettle->setSingleShot(true);
    m_qualitySettle->setInterval(std::chrono::milliseconds(kSettleMs));
    QObject::connect(m_qualitySettle, &Timer::timeout, this, [this] {
        if (m_options.onQualityChanged)
            m_options.onQualityChanged(m_quality);
    });

    if (m_options.showFps) {
        m_fpsSlider = stepSlider(kFpsMin, kFpsMax, kFpsStep, u"fpsSlider"_s);
        m_fpsSlider->setEnabled(bool(m_options.onFpsChanged));
        m_fpsSlider->setValue(int(std::lround((m_fps - kFpsMin) / kFpsStep)));
        m_fpsValue = qualityLabel(QString::number(std::lround(m_fps)));
        m_fpsValue->setObjectName(u"fpsValue"_s);
        grid->addWidget(m_fpsSlider, 1, 0);
        grid->addWidget(m_fpsValue, 1, 1);
        grid->addWidget(qualityLabel(services.tr(u"FPS"_s)), 1, 2, 1, 2);
        QObject::connect(m_fpsSlider, &QSlider::valueChanged, this,
            [this](int index) { setFps(kFpsMin + index * kFpsStep); });
    }
    m_fpsSettle->setSingleShot(true);
    m_fpsSettle->setInterval(std::chrono::milliseconds(kSettleMs));
    QObject::connect(m_fpsSettle, &Timer::timeout, this, [this] {
        if (m_options.onFpsChanged)
            m_options.onFpsChanged(m_fps);
    });
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    showQuality();
}

int ImageQualityWidget::qualityStep() const
{
    return m_more ? kQualityMoreStep : kQualityStep;
}

int ImageQualityWidget::qualityMax() const
{
    return m_more ? kQualityMoreMax : kQualityMax;
}

void ImageQualityWidget::showQuality()
{
    const QSignalBlocker quiet(m_qualitySlider);
    m_qualitySlider->setRange(0, (qualityMax() - kQualityMin) / qualityStep());
    m_qualitySlider->setValue(int(std::lround((m_quality - kQualityMin) / qualityStep())));
    m_qualityValue->setText(QString::number(std::lround(m_quality)) + u'%');
}

void ImageQualityWidget::setQuality(double quality)
{
    if (!m_options.onQualityChanged)
        return;
    m_quality = std::clamp(quality, double(kQualityMin), double(qualityMax()));
    showQuality();
    m_qualitySettle->start();
}

void ImageQualityWidget::setFps(double fps)
{
    if (!m_options.onFpsChanged || !m_fpsSlider)
        return;
    m_fps = std::clamp(fps, double(kFpsMin), double(kFpsMax));
    {
        const QSignalBlocker quiet(m_fpsSlider);
        m_fpsSlider->setValue(int(std::lround((m_fps - kFpsMin) / kFpsStep)));
    }
    m_fpsValue->setText(QString::number(std::lround(m_fps)));
    m_fpsSettle->start();
}

void ImageQualityWidget::setMore(bool more)
{
    m_more = more;
    if (m_moreBox && m_moreBox->isChecked() != more) {
        const QSignalBlocker quiet(m_moreBox);
        m_moreBox->setChecked(more);
    }
    if (!more && m_quality > kQualityMax)
        m_quality = kQualityMax;
    showQuality();
    m_qualitySettle->start();
}

QWidget *customImageQualityWidget(const DialogServices &services, ImageQualityWidgetOptions options)
{
    return new ImageQualityWidget(services, std::move(options));
}
