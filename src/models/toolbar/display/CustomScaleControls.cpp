/*
 * Drives a custom scale control: it keeps a percent and a slider position in step and applies the
 * percent to the session after a pause. Slider moves and nudges update the shown values at once
 * through `show`, then `schedule` restarts a single-shot timer. When that fires, `applyScale`
 * stores the percent, makes sure the view style is custom and updates the canvas, in that order.
 * `load` only shows the stored percent and schedules nothing.
 */
#include "CustomScaleControls.h"

#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/CustomScale.h"
#include "common/CustomScaleSlider.h"
#include "common/Logging.h"
#include "models/canvas/CanvasModel.h"
#include "models/canvas/ViewStyle.h"
#include "models/session/FFI.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// Sets the session's view style to "custom" unless it already is.
QFuture<void> ensureCustomViewStyle(FFI &ffi, QObject *guard)
{
    QuorvaneSessionOps &core = ffi.sessionOps();
    const QUuid session = ffi.sessionId();
    // Reads the style first so that a session already on the custom style gets no second set
    // request; a missing style counts as not custom.
    return async::then(core.sessionGetViewStyle(session), guard,
        [&core, session](const std::optional<QString> &style) {
            return style.value_or(QString()) == ViewStyle::kCustom
                ? async::done()
                : core.sessionSetViewStyle(session, ViewStyle::kCustom);
        });
}

} // namespace

CustomScaleControls::CustomScaleControls(FFI &ffi, QObject *parent)
    : QObject(parent)
    , m_ffi(&ffi)
    , m_debounce(new Timer(ffi.context().clock(), this))
{
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kApplyDelay);
    connect(m_debounce, &Timer::timeout, this, [this] { applyScale(m_pendingPercent); });
}

CustomScaleControls::~CustomScaleControls() = default;

QFuture<void> CustomScaleControls::load()
{
    if (!m_ffi)
        return async::done();
    const QFuture<int> stored
        = getSessionCustomScalePercent(m_ffi->context().platformFFI(), m_ffi->sessionId());
    return async::tolerant(
        async::then(stored, this,
            [this](int percent) { show(percent, customscale::percentToPosition(percent)); }),
        this, "[CustomScale] Failed to get initial value:");
}

void CustomScaleControls::onSliderChanged(double position)
{
    const double snapped = customscale::snapPosition(position);
    const int percent = customscale::positionToPercent(snapped);
    // Small drags that snap to the same position and percent end here, so they neither emit nor
    // restart the delay.
    if (percent == m_scalePercent && snapped == m_sliderPosition)
        return;
    show(percent, snapped);
    schedule(percent);
}

void CustomScaleControls::nudgeScale(int delta)
{
    // Clamped before it is shown, so repeated nudges at a limit stay there. Unlike a slider move,
    // a nudge that changes nothing still schedules an apply.
    const int percent = customscale::clampPercent(m_scalePercent + delta);
    show(percent, customscale::percentToPosition(percent));
    schedule(percent);
}

void CustomScaleControls::show(int percent, double position)
{
    // Both values are compared, because different slider positions may stand for the same percent.
    if (percent == m_scalePercent && position == m_sliderPosition)
        return;
    m_scalePercent = percent;
    m_sliderPosition = position;
    Q_EMIT changed();
}

void CustomScaleControls::schedule(int percent)
{
    Q_EMIT percentChosen(percent);
    // Overwrites the value of an apply still waiting, so a quick run of changes ends in one apply
    // with the last percent.
    m_pendingPercent = percent;
    m_debounce->start(); // restarts: only the value that stays 300 ms is applied
}

QFuture<void> CustomScaleControls::applyScale(int percent)
{
    if (!m_ffi)
        return async::done();
    const int clamped = customscale::clampPercent(percent);
    if (clamped != m_scalePercent) {
        m_scalePercent = clamped; // the slider stays where the change put it
        Q_EMIT changed();
    }
    // Each step looks the session up again: the tab may close while the core works.
    const QPointer<FFI> ffi = m_ffi;
    // The steps depend on their order: the percent is stored before the style and the canvas are
    // touched, and `applied` is emitted after them. If the session is gone by then, the first
    // three finish without doing anything.
    const QList<async::Step> steps {
        [ffi, clamped] {
            return ffi ? ffi->sessionOps().sessionSetUiOption(
                       ffi->sessionId(), u"custom_scale_percent"_s, QString::number(clamped))
                       : async::done();
        },
        [this, ffi] { return ffi ? ensureCustomViewStyle(*ffi, this) : async::done(); },
        [ffi] { return ffi ? ffi->canvasModel().updateViewStyle() : async::done(); },
        [this, clamped] {
            Q_EMIT applied(clamped);
            return async::done();
        },
    };
    return async::tolerant(async::inSequence(this, steps), this, "[CustomScale] Apply failed:");
}
