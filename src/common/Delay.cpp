#include "Delay.h"

#include <memory>

#include <QPromise>

#include "common/Clock.h"

namespace async {

QFuture<void> after(Clock &clock, std::chrono::milliseconds delay, QObject *guard)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    // NB: when the guard goes first the callback is dropped and the promise, unfinished, is
    // cancelled as it is destroyed.
    clock.singleShot(delay, guard, [promise] { promise->finish(); });
    return result;
}

} // namespace async
