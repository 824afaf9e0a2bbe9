/// The one way to a core request whose start may throw (a core not open, an argument it
/// refuses): as a future whose failure carries the throw, sent with its failure only logged, or
/// read at once with a neutral answer on failure. GUI thread.
#pragma once

#include <type_traits>

#include <QFuture>
#include <QObject>

#include "common/Async.h"

namespace corecall {

namespace detail {

template <class F> struct ValueOf;
template <class T> struct ValueOf<QFuture<T>> {
    using type = T;
};

/// Logs a read that threw; out of line so the header needs no logging category.
void logFailedRead(const char *what, const char *error);

} // namespace detail

/// `request()`, or a failed future when it throws.
template <class Request> auto attempt(Request request) -> decltype(request())
{
    using Value = typename detail::ValueOf<decltype(request())>::type;
    try {
        return request();
    } catch (...) {
        if constexpr (std::is_void_v<Value>)
            return async::failed(std::current_exception());
        else
            return async::failedWith<Value>(std::current_exception());
    }
}

/// Sends a request nobody waits for: its throw or failure only reaches the log, under `what`,
/// while `guard` lives.
template <class Request> void sendLogged(QObject &guard, const char *what, Request request)
{
    (void)async::tolerant(attempt(std::move(request)), &guard, what);
}

/// What `read()` answers at once, or `fallback` when it throws (logged under `what`).
template <class Read>
auto readOr(const char *what, decltype(std::declval<Read>()()) fallback, Read read)
{
    try {
        return read();
    } catch (const std::exception &e) {
        detail::logFailedRead(what, e.what());
        return fallback;
    }
}

} // namespace corecall
