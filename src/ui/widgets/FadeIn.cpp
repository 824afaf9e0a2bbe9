/*
 * Fades a widget in with an opacity effect driven by a timer on the given clock. Each tick works
 * out the progress from the clock instead of adding steps, so late ticks do not stretch the fade.
 * The timer belongs to the effect and the effect to the widget, so deleting the widget ends both.
 */
#include "FadeIn.h"

#include <algorithm>

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QWidget>

#include "common/Clock.h"

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kFadeInTick = 16ms;

} // namespace

void fadeIn(QWidget &widget, Clock &clock, std::chrono::milliseconds duration,
    std::chrono::milliseconds start)
{
    auto *effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(0);
    widget.setGraphicsEffect(effect);
    auto *tick = new Timer(clock, effect);
    tick->setInterval(kFadeInTick);
    QObject::connect(tick, &Timer::timeout, effect, [&widget, &clock, effect, start, duration] {
        // With a duration of 200 ms, 100 ms after the start gives t = 0.5, eased to 1 - 0.5³ =
        // 0.875. A start still ahead clamps to 0, and a duration of 0 skips the division and ends
        // at the first tick.
        const double t = duration > 0ms
            ? std::clamp(double((clock.now() - start).count()) / double(duration.count()), 0.0, 1.0)
            : 1.0;
        if (t >= 1.0) {
            widget.setGraphicsEffect(nullptr); // deletes the effect and this timer
            return;
        }
        effect->setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
    });
    tick->start();
}

double fadeInOpacity(const QWidget &widget)
{
    // The cast gives null for no effect and for one of another kind; both count as fully shown.
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget.graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}
