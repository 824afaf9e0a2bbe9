/// Starting a request whose start may throw (a core not open, an argument it refuses)
/// as one future: a throw becomes the future's failure, so callers handle every failure in
/// one place; and a synchronous read whose throw is logged and gives a fallback. GUI thread.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include <QFuture>
#include <QLoggingCategory>

#include "common/Async.h"

namespace corecall {

namespace detail {

template <class F> struct ValueOf;
template <class T> struct ValueOf<QFuture<T>> {
    using type = T;
};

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

/// `read()`, or `fallback` when it throws; the failure is logged under `what` in `category`.
template <class Read>
auto readOr(const QLoggingCategory &(*category)(), const char *what,
    decltype(std::declval<Read>()()) fallback, Read read)
{
    try {
        return read();
    } catch (const std::exception &e) {
        qCWarning(category).noquote() << what << e.what();
        return fallback;
    }
}

} // namespace corecall
