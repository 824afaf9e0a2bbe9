/// Lets the continuations of finished futures run: they always go through the event loop.
#pragma once

#include <QCoreApplication>
#include <QFuture>

#include "binding/CoreErrors.h"

inline void settle()
{
    for (int round = 0; round < 64; ++round)
        QCoreApplication::processEvents();
}

/// The text a finished future failed with; empty when it succeeded, "(pending)" while it runs.
template <class T> QString failureText(const QFuture<T> &future)
{
    if (!future.isFinished())
        return QStringLiteral("(pending)");
    try {
        QFuture<T>(future).waitForFinished();
        if (future.isCanceled())
            return QStringLiteral("(cancelled)");
    } catch (...) {
        return coreErrorText(std::current_exception());
    }
    return {};
}
