#pragma once

#include <functional>

#include <QFuture>
#include <QJsonObject>

class QObject;
class ModelContext;

/// Loads one of the account caches the core keeps (address books, groups): only while a user is
/// signed in, and only a cache written for the current access token is handed to `use`.
/// Failures are logged with `what` and leave the model as it was.
QFuture<void> loadAccountCache(ModelContext &context, QObject *guard, const char *what,
    std::function<QFuture<QString>()> load, std::function<void(const QJsonObject &cache)> use);
