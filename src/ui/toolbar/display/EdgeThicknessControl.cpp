/*
 * Wraps a ValueThumbSlider so that callers work in pixels while the slider works in positions from
 * 0 to 1. The constructor places the starting value, then connects; after that each user move
 * refreshes the accessible name and reaches the handler with value().
 */
#include "EdgeThicknessControl.h"

#include <cmath>

#include <QHBoxLayout>

#include "models/toolbar/display/ScrollStyleChoice.h"
#include "ui/toolbar/ToolbarTheme.h"
#include "ui/toolbar/display/ValueThumbSlider.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kMin = scrollstylechoice::kMinEdgeThickness;
constexpr double kMax = scrollstylechoice::kMaxEdgeThickness;
// One step per pixel: limits of 20 and 150 give 130 steps.
constexpr int kSteps = scrollstylechoice::kMaxEdgeThickness - scrollstylechoice::kMinEdgeThickness;

} // namespace

EdgeThicknessControl::EdgeThicknessControl(
    double value, std::function<void(double)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_slider(new ValueThumbSlider(kMin, kMax, kSteps, u"px"_s, {}, this))
{
    setObjectName(u"edgeThicknessControl"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(
        toolbartheme::kMenuRowSidePadding, 2, toolbartheme::kMenuRowSidePadding, 2);
    layout->addWidget(m_slider);
    // Set before the connection and with signals blocked, so the starting value never reaches the
    // handler. 100 gives 80 / 130, which lands on step 80 and reads back as 100.
    m_slider->setPosition((value - kMin) / (kMax - kMin));
    m_slider->setAccessibleName(QString::number(int(std::lround(this->value()))) + u"px"_s);
    connect(m_slider, &ValueThumbSlider::positionMoved, this,
        [this, onChanged = std::move(onChanged)](double) {
            const int shown = int(std::lround(this->value()));
            m_slider->setAccessibleName(QString::number(shown) + u"px"_s);
            if (onChanged)
                onChanged(this->value());
        });
}

double EdgeThicknessControl::value() const
{
    return kMin + m_slider->position() * (kMax - kMin);
}
