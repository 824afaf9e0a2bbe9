#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

/// Runs `callback` on the next turn of the event loop and then every `period`, for as long as
/// `owner` lives. Returns the periodic timer (a child of `owner`); stopping it stops the later
/// runs, while the first run still happens unless `owner` is gone by then.
QTimer *periodicImmediate(QObject *owner, std::chrono::milliseconds period,
                          std::function<void()> callback);
