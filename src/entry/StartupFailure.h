#pragma once

#include <functional>

#include <QString>

/// What a window does when its start-up cannot go on (the core does not open, or its start
/// calls failed): it must not run on invisibly. The default tells the user and ends the program
/// with code 1; tests put their own in.
using StartupFailureHandler = std::function<void(const QString &message)>;

StartupFailureHandler defaultStartupFailureHandler();

class PlatformFFI;
template <class T> class QFuture;

/// After a window's core opened (`opened` finished): true, once `onFailure` was told why, when
/// the core could not be opened or its start calls failed.
bool failedToStart(
    const QFuture<void> &opened, PlatformFFI &ffi, const StartupFailureHandler &onFailure);
