/// Small tools for asynchronous work on a window's thread. Every continuation is bound to a
/// guard object: it runs on the guard's thread, from the event loop, and never once the guard is
/// gone (the result is then cancelled). Nothing here blocks.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QPromise>

namespace async {

/// Calls `onDone(future)` on `guard`'s thread once `future` has finished (succeeded, failed or
/// been cancelled), always from the event loop, never from inside this call. Nothing happens
/// when `guard` is gone by then.
template <class T, class F> void onFinished(const QFuture<T> &future, QObject *guard, F &&onDone)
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
template <class T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}
template <class T> QFuture<T> failedWith(std::exception_ptr error)
{
    return QtFuture::makeExceptionalFuture<T>(std::move(error));
}

/// The error a finished future ended with, or null. A cancelled future counts as failed with
/// a "cancelled" error.
template <class T> std::exception_ptr errorOf(QFuture<T> future)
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
template <class T> void settleFrom(QPromise<T> &promise, const QFuture<T> &future)
{
    if (std::exception_ptr error = errorOf(future)) {
        promise.setException(error);
    } else if constexpr (!std::is_void_v<T>) {
        promise.addResult(future.result());
    }
    promise.finish();
}

namespace detail {

template <class T> struct FutureValue {
    using type = T;
    static constexpr bool isFuture = false;
};
template <class T> struct FutureValue<QFuture<T>> {
    using type = T;
    static constexpr bool isFuture = true;
};

template <class T, class F> auto invokeWith(F &fn, const QFuture<T> &future)
{
    if constexpr (std::is_void_v<T>)
        return fn();
    else
        return fn(future.result());
}

template <class T, class F>
using ReturnOf = decltype(invokeWith<T>(std::declval<F &>(), std::declval<const QFuture<T> &>()));

} // namespace detail

/// Runs `fn` with the value of `future` once it succeeded, on `guard`'s thread. `fn` returns a
/// value, nothing, or another future (whose outcome becomes the result). A failure of `future`
/// or an exception from `fn` fails the result; a vanished guard cancels it.
template <class T, class F>
auto then(const QFuture<T> &future, QObject *guard, F &&fn)
    -> QFuture<typename detail::FutureValue<detail::ReturnOf<T, F>>::type>
{
    using Raw = detail::ReturnOf<T, F>;
    using R = typename detail::FutureValue<Raw>::type;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> result = promise->future();
    QPointer<QObject> keep(guard);
    onFinished(
        future, guard, [promise, keep, fn = std::forward<F>(fn)](QFuture<T> finished) mutable {
            if (std::exception_ptr error = errorOf(finished)) {
                promise->setException(error);
                promise->finish();
                return;
            }
            try {
                if constexpr (detail::FutureValue<Raw>::isFuture) {
                    onFinished(detail::invokeWith<T>(fn, finished), keep,
                        [promise](QFuture<R> next) { settleFrom(*promise, next); });
                    return;
                } else if constexpr (std::is_void_v<Raw>) {
                    detail::invokeWith<T>(fn, finished);
                } else {
                    promise->addResult(detail::invokeWith<T>(fn, finished));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    return result;
}

/// The result of `future`, or `fallback` when it failed (logged under `what` when given).
template <class T>
QFuture<T> recover(
    const QFuture<T> &future, QObject *guard, T fallback, const char *what = nullptr);

/// A step whose failure is logged under `what` and does not stop the caller.
QFuture<void> tolerant(const QFuture<void> &future, QObject *guard, const char *what);
/// Finishes once `future` finished, however it ended; the caller looks at `future` itself.
QFuture<void> whenFinished(const QFuture<void> &future, QObject *guard);

/// Keeps only the outcome of `future`, not its value.
template <class T> QFuture<void> discardValue(const QFuture<T> &future, QObject *guard)
{
    return then(future, guard, [](const T &) {});
}

using Step = std::function<QFuture<void>()>;
using Question = std::function<QFuture<bool>()>;

/// Runs the steps one after the other, each once the previous one finished. The result fails
/// with the first failing step's error and the later steps do not run; it stops quietly
/// (cancelled) when `guard` goes away.
QFuture<void> inSequence(QObject *guard, QList<Step> steps);

/// Finishes once every future has finished; fails with the first error among them.
QFuture<void> whenAll(QObject *guard, QList<QFuture<void>> futures);

/// Asks the questions one after the other until one answers true; a question that fails
/// counts as false. Answers whether any said true.
QFuture<bool> firstTrue(QObject *guard, QList<Question> questions);

/// The log category of failures reported by `recover` and `tolerant`.
const QLoggingCategory &category();

template <class T>
QFuture<T> recover(const QFuture<T> &future, QObject *guard, T fallback, const char *what)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> result = promise->future();
    onFinished(future, guard, [promise, fallback = std::move(fallback), what](QFuture<T> finished) {
        if (std::exception_ptr error = errorOf(finished)) {
            if (what) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    qCWarning(category).noquote() << what << e.what();
                } catch (...) {
                    qCWarning(category).noquote() << what << "failed";
                }
            }
            promise->addResult(fallback);
        } else {
            promise->addResult(finished.result());
        }
        promise->finish();
    });
    return result;
}

} // namespace async
