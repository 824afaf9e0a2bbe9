/// Small tools for asynchronous work on a window's thread: waiting for a QFuture without
/// blocking and without outliving the waiter, and running asynchronous steps in order.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <functional>

namespace async {

/// Calls `onDone(future)` on `guard`'s thread once `future` has finished (succeeded, failed or
/// been cancelled), always from the event loop, never from inside this call. Nothing happens
/// when `guard` is gone by then.
template <class T, class F>
void onFinished(const QFuture<T> &future, QObject *guard, F &&onDone)
{
    auto *watcher = new QFutureWatcher<T>(guard);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, onDone = std::forward<F>(onDone)]() mutable {
                         watcher->deleteLater();
                         onDone(watcher->future());
                     });
    watcher->setFuture(future);
}

/// A finished future, and a failed one.
QFuture<void> done();
QFuture<void> failed(std::exception_ptr error);

/// The error a finished future ended with, or null. A cancelled future counts as failed with
/// a "cancelled" error.
template <class T>
std::exception_ptr errorOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
        if (future.isCanceled())
            return std::make_exception_ptr(std::runtime_error("the operation was cancelled"));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// Settles `promise` as `future` ended: with its result, or with its error.
template <class T>
void settleFrom(QPromise<T> &promise, const QFuture<T> &future)
{
    if (std::exception_ptr error = errorOf(future)) {
        promise.setException(error);
    } else if constexpr (!std::is_void_v<T>) {
        promise.addResult(future.result());
    }
    promise.finish();
}

using Step = std::function<QFuture<void>()>;

/// Runs the steps one after the other, each once the previous one finished. The result fails
/// with the first failing step's error and the later steps do not run; it stops quietly
/// (cancelled) when `guard` goes away.
QFuture<void> inSequence(QObject *guard, QList<Step> steps);

/// Finishes once every future has finished; fails with the first error among them.
QFuture<void> whenAll(QObject *guard, QList<QFuture<void>> futures);

} // namespace async
