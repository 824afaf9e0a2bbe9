/// Waiting a while on a window's clock as a future, so a step of an asynchronous flow can pause
/// without blocking and tests can move the time on instead of waiting.
#pragma once

#include <chrono>

#include <QFuture>

class Clock;
class QObject;

namespace async {

/// Finishes `delay` from now on `clock`; cancelled when `guard` goes first.
QFuture<void> after(Clock &clock, std::chrono::milliseconds delay, QObject *guard);

} // namespace async
