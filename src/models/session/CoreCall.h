/// Starting a request whose start may throw (a core not open, an argument it refuses)
/// as one future: a throw becomes the future's failure, so callers handle every failure in
/// one place. GUI thread.
#pragma once

#include <type_traits>

#include <QFuture>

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

} // namespace corecall
