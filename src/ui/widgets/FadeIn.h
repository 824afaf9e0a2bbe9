/// A widget that comes into view fades in instead of appearing at once: its opacity rises from
/// 0 to 1 over the given time, easing out, on a Clock; the effect goes once it is done.
/// GUI thread.
#pragma once

#include <chrono>

class Clock;
class QWidget;

/// Fades `widget` in over `duration` from `start` (a time of `clock`): a widget that replaces
/// one still fading in goes on from where that one was.
void fadeIn(QWidget &widget, Clock &clock, std::chrono::milliseconds duration,
    std::chrono::milliseconds start);
/// How far the fade-in of `widget` has come (1 when it has none).
double fadeInOpacity(const QWidget &widget);
