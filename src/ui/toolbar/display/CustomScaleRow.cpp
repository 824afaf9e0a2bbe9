/*
 * The controls hold the percent, and the buttons and the slider only ask them to change it. When
 * they report a change, showState copies position and percent back to the slider, so a nudge and a
 * drag are shown by the same path.
 */
#include "CustomScaleRow.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "common/CustomScale.h"
#include "models/session/FFI.h"
#include "models/toolbar/display/CustomScaleControls.h"
#include "models/window/Translate.h"
#include "ui/toolbar/ToolbarTheme.h"
#include "ui/toolbar/display/ValueThumbSlider.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kButtonExtent = 28;

QToolButton *stepButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setMinimumSize(kButtonExtent, kButtonExtent);
    button->setAutoRepeat(true); // holding the button keeps stepping
    QFont font = button->font();
    font.setPixelSize(16);
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

// m_controls is declared before the slider, so it is constructed first and the thumb's text
// callback can rely on it.
CustomScaleRow::CustomScaleRow(FFI &ffi, QWidget *parent)
    : QWidget(parent)
    , m_controls(new CustomScaleControls(ffi, this))
    , m_decrease(stepButton(u"\u2212"_s, translate(ffi.context(), u"Decrease"_s), this))
    // The thumb shows the percent the controls hold: a nudge of one percent moves the thumb by
    // less than a step, and the text must still follow it.
    , m_slider(new ValueThumbSlider(
          customscale::kMinPercent, customscale::kMaxPercent, kSteps, u"%"_s,
          [this](double) { return m_controls->scalePercent(); }, this))
    , m_increase(stepButton(u"+"_s, translate(ffi.context(), u"Increase"_s), this))
{
    m_slider->setAccessibleName(translate(ffi.context(), u"Custom scale slider"_s));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(
        toolbartheme::kMenuRowSidePadding, 0, toolbartheme::kMenuRowSidePadding, 0);
    layout->setSpacing(4);
    layout->addWidget(m_decrease);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_increase);

    // Auto-repeat emits clicked again and again while the button is held, so each repeat is one
    // more percent.
    connect(m_decrease, &QToolButton::clicked, m_controls, [this] { m_controls->nudgeScale(-1); });
    connect(m_increase, &QToolButton::clicked, m_controls, [this] { m_controls->nudgeScale(+1); });
    connect(m_slider, &ValueThumbSlider::positionMoved, m_controls,
        &CustomScaleControls::onSliderChanged);
    connect(m_controls, &CustomScaleControls::changed, this, &CustomScaleRow::showState);
    // The row shows the controls' present state first; as the signal is already connected, a
    // change that load reports, even at once, is shown too.
    showState();
    m_controls->load();
}

void CustomScaleRow::showState()
{
    m_slider->setPosition(m_controls->sliderPosition());
    m_slider->setAccessibleDescription(QString::number(m_controls->scalePercent()) + u"%"_s);
    // The repaint is asked for explicitly because neighbouring percents can fall on the same step:
    // with 100 % at a third of the track, about 663 of the 995 steps are left for the 900 percents
    // above it. The position then stays equal while the thumb's text must change.
    m_slider->update();
}
