/// The handlers of one session's shortcut actions: the session page and the toolbar register a
/// handler (and optionally a refresher that rebuilds it first) under each action id, and a
/// triggered shortcut runs the one for its id. Registrations count only while the session is
/// open. Owned by the session's FFI; lives on its window's thread.
#pragma once

#include <functional>
#include <memory>

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "models/shortcuts/ShortcutConfig.h"

class FFI;
class ModelContext;

class ShortcutModel : public QObject
{
    Q_OBJECT

public:
    /// A handler or a refresher: runs the action (or rebuilds its handler), finishing later.
    using Action = std::function<QFuture<void>()>;

    explicit ShortcutModel(FFI &ffi);

    /// The window's shortcut configuration, read from the core at every call and parsed again
    /// only when its text changed; `active` gives it filtered for this platform.
    static std::shared_ptr<const ShortcutConfig> config(ModelContext &context, bool active = false);
    /// This platform offers every action but the canvas reset.
    static ShortcutPlatformCapabilities currentPlatformCapabilities();

    /// Stores `handler` under `actionId`, replacing an earlier one; ignored once the session
    /// closed.
    void registerHandler(const QString &actionId, Action handler);
    /// Removes the handler of `actionId`, open session or not.
    void unregisterHandler(const QString &actionId);
    /// Stores one refresher under each id; ignored once the session closed.
    void registerRefresher(const QStringList &actionIds, Action refresher);
    /// Forgets every handler and refresher.
    void clear();

    bool hasHandler(const QString &actionId) const { return m_handlers.contains(actionId); }

    /// Runs the action of a triggered shortcut: its refresher first (a trigger whose refresher
    /// was replaced meanwhile is dropped), then the handler registered by then. Failures are
    /// logged; the result never fails.
    QFuture<void> onTriggered(const QString &actionId);

private:
    using ActionPtr = std::shared_ptr<const Action>;

    bool isSessionOpen() const;
    QFuture<void> runHandler(const QString &actionId);
    QFuture<void> logFailures(const QString &actionId, QFuture<void> work);

    QPointer<FFI> m_ffi;
    QHash<QString, ActionPtr> m_handlers;
    QHash<QString, ActionPtr> m_refreshers;
};
