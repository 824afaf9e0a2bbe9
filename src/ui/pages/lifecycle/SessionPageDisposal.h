/// How a session page (remote desktop or camera) ends: whether its core session closes, and the
/// steps both pages share once they have dropped their own resources. A tab handed to another
/// window keeps its core session open: the window sets the peer's entry in the page kind's
/// keep-session map to false before it removes the tab. GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include "common/WindowKinds.h"

class InstanceRegistry;
class SessionController;
class WindowContext;

/// Per peer id: whether the page of that peer closes its core session when it goes. One per
/// window and page kind, kept in the window's instance registry; an absent entry means close.
class CloseSessionOnDispose : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The map of page kind `kind` (remote desktop or camera), made (a child of `owner`) on first
    /// use.
    static CloseSessionOnDispose &of(InstanceRegistry &registry, QObject *owner, WindowType kind);

    void set(const QString &peerId, bool closeSession) { m_entries.insert(peerId, closeSession); }
    /// Removes the peer's entry and answers its value; true when there was none.
    bool take(const QString &peerId) { return m_entries.take(peerId).value_or(true); }
    bool contains(const QString &peerId) const { return m_entries.contains(peerId); }

private:
    QHash<QString, std::optional<bool>> m_entries;
};

struct SessionPageDisposal {
    QString peerId;
    /// From the keep-session map: false for a tab handed to another window.
    bool closeSession = true;
    /// The page's key with the window's wake lock.
    QString wakeLockKey;
    /// The page, unregistered from the window's events.
    QObject *listener = nullptr;
    /// The page's own steps between dropping the images and closing the session.
    std::function<void()> beforeClose;
};

/// The shared end of a session page, in order: leaves the input (closing only), stops window
/// events, drops the images, runs `beforeClose`, closes the session object (the core session
/// only when `closeSession`), then, once it has closed, dismisses the session's dialogs,
/// releases the wake lock, and forgets the session object and the peer's shared states unless a
/// newer page of the same peer holds them by then. Finishes after the last step.
QFuture<void> disposeSessionPage(
    WindowContext &context, SessionController &session, const SessionPageDisposal &disposal);
