#pragma once

#include <chrono>
#include <functional>

#include <QObject>

#include "common/Clock.h"

/// Runs `callback` on the next turn of the event loop and then every `period` of `clock`, for as
/// long as `owner` lives. Returns the periodic timer (a child of `owner`); stopping it stops the
/// later runs, while the first run still happens unless `owner` is gone by then.
Timer *periodicImmediate(
    Clock &clock, QObject *owner, std::chrono::milliseconds period, std::function<void()> callback);
