/*
 * Keeps handlers and refreshers in two tables keyed by action id, and turns a trigger into a
 * future whose failures end up in the log. A trigger runs its refresher, then looks the handler up
 * afresh, since the refresher may have replaced it. Both kinds of action start through invoke, and
 * their outcome passes through logFailures. Registering and triggering do nothing once the session
 * is closed, while removal still works.
 */
#include "ShortcutModel.h"

#include "binding/CoreErrors.h"
#include "binding/StackTrace.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/session/FFI.h"
#include "models/shortcuts/ShortcutConfigCache.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// Runs an action, turning a synchronous throw into a failed future.
QFuture<void> invoke(const std::function<QFuture<void>()> &action)
{
    // An action may throw before it has a future to return; caught here, that takes the same path
    // as a later failure.
    try {
        return action();
    } catch (...) {
        return async::failed(std::current_exception());
    }
}

} // namespace

ShortcutModel::ShortcutModel(FFI &ffi)
    : QObject(&ffi)
    , m_ffi(&ffi)
{
}

std::shared_ptr<const ShortcutConfig> ShortcutModel::config(ModelContext &context, bool active)
{
    const QString raw = context.options().localOption(ShortcutConfig::optionKey);
    return ShortcutConfigCache::of(context).config(raw, active);
}

ShortcutPlatformCapabilities ShortcutModel::currentPlatformCapabilities()
{
    return {};
}

bool ShortcutModel::isSessionOpen() const
{
    // The QPointer turns null when the FFI is destroyed, so that counts as closed too.
    return m_ffi && !m_ffi->isClosed();
}

void ShortcutModel::registerHandler(const QString &actionId, Action handler)
{
    if (isSessionOpen())
        m_handlers.insert(actionId, std::make_shared<const Action>(std::move(handler)));
}

void ShortcutModel::unregisterHandler(const QString &actionId)
{
    m_handlers.remove(actionId);
}

void ShortcutModel::registerRefresher(const QStringList &actionIds, Action refresher)
{
    if (!isSessionOpen())
        return;
    // All ids share one pointer. onTriggered compares pointers, so registering even an identical
    // function again counts as a replacement.
    const auto shared = std::make_shared<const Action>(std::move(refresher));
    for (const QString &id : actionIds)
        m_refreshers.insert(id, shared);
}

void ShortcutModel::clear()
{
    m_handlers.clear();
    m_refreshers.clear();
}

QFuture<void> ShortcutModel::onTriggered(const QString &actionId)
{
    if (!isSessionOpen())
        return async::done();
    const ActionPtr refresher = m_refreshers.value(actionId);
    if (!refresher)
        return logFailures(actionId, runHandler(actionId));
    QFuture<void> refreshed = invoke(*refresher);
    // Capturing the pointer keeps the old refresher alive until the comparison, so a newer one
    // cannot reuse its address and pass for it.
    return logFailures(
        actionId, async::then(refreshed, this, [this, actionId, refresher]() -> QFuture<void> {
            // A menu rebuilt meanwhile registered handlers for a newer state.
            if (m_refreshers.value(actionId) != refresher || !isSessionOpen())
                return async::done();
            return runHandler(actionId);
        }));
}

QFuture<void> ShortcutModel::runHandler(const QString &actionId)
{
    // The local copy keeps the function alive if the handler unregisters itself while it runs.
    const ActionPtr handler = m_handlers.value(actionId);
    if (!handler) {
        qCDebug(lcInput).noquote() << u"shortcut_triggered: no handler for "_s + actionId;
        return async::done();
    }
    return invoke(*handler);
}

QFuture<void> ShortcutModel::logFailures(const QString &actionId, QFuture<void> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    async::onFinished(work, this, [promise, actionId](QFuture<void> finished) {
        if (std::exception_ptr error = async::errorOf(finished)) {
            qCWarning(lcInput).noquote() << u"shortcut_triggered: handler failed for "_s + actionId
                    + u": "_s + coreErrorText(error) + u"\n"_s + captureStackTrace();
        }
        // Reached after a failure too: the promise finishes without receiving the exception.
        promise->finish();
    });
    return result;
}
