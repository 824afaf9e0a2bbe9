/// How the connection-manager models start a core call and read its failure: a start that
/// throws becomes the call's failure, and an error reads as one line of text. GUI thread.
#pragma once

#include <exception>

#include <QFuture>
#include <QString>

#include "common/Logging.h"
#include "models/session/CoreCall.h"

namespace cmcall {

/// `request()`, or a failed future when it throws.
template <class T, class Request> QFuture<T> attempt(Request request)
{
    return corecall::attempt(std::move(request));
}

/// The answer of a synchronous read, or `fallback` when it throws (logged with `what`).
template <class T, class Read> T syncOr(Read read, T fallback, const char *what)
{
    try {
        return read();
    } catch (const std::exception &e) {
        qCWarning(lcCm).noquote() << what << e.what();
        return fallback;
    }
}

/// The error as one line: a core error's code and message, else what it says.
QString failureText(const std::exception_ptr &error);

} // namespace cmcall
