/// Fires keyboard shortcuts that the application matches itself (while a session is view-only,
/// the core sees no keys): an action runs at its key's press, or at its release for the actions
/// that close or switch what the user is looking at; the rest of a fired key (its repeats and
/// its release) is swallowed in every session of the window. It also remembers the modifiers
/// still held when view-only ends, so they can be pressed again at the peer. One per session's
/// input model; GUI thread.
#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "models/input/KeyEvent.h"

class ModelContext;
class LocalUiShortcutDispatcher;

/// What every dispatcher of one window shares: the keys whose press fired an action and whose
/// release has not come, and the actions waiting for a key's release.
class FiredShortcutKeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    /// The window's record, made on first use.
    static FiredShortcutKeys &of(ModelContext &context);

    struct KeyUpAction {
        QPointer<LocalUiShortcutDispatcher> dispatcher;
        QString action;
    };
    QSet<quint32> firedKeys;
    QHash<quint32, KeyUpAction> keyUpActions;
};

class LocalUiShortcutDispatcher : public QObject
{
    Q_OBJECT

public:
    using Trigger = std::function<void(const QString &action)>;
    /// The action bound to the key event being dispatched, if any.
    using Matcher = std::function<std::optional<QString>()>;

    LocalUiShortcutDispatcher(FiredShortcutKeys &shared, Trigger onTrigger, QObject *parent);

    /// Whether a physical key (a USB HID usage) is one of the eight modifier keys.
    static bool isModifier(quint32 physicalKey);
    /// Actions that run when their key is released instead of pressed.
    static bool isKeyUpAction(const QString &action);

    /// True when the event belongs to a shortcut and must not reach the peer: a press that
    /// `match` binds to an action (which fires), or the repeat or release of a key that fired.
    bool tryDispatch(const KeyEvent &event, const Matcher &match = {}, bool viewOnly = false);
    /// Forgets this dispatcher's pending key-up actions and modifiers; keys that fired stay
    /// swallowed until released.
    void clear();
    /// The modifiers to press again at the peer before this event: those still `held`, handed
    /// out (once) at the press of a key that is no modifier.
    QList<quint32> takeModifiersToRestore(const KeyEvent &event, const QSet<quint32> &held);
    /// After a shortcut fired in view-only: remembers the held modifiers other than `key` and
    /// answers true (once); false when nothing fired in view-only.
    bool resumeModifiersAfterViewOnly(quint32 key, const QSet<quint32> &held);

private:
    void trigger(const QString &action);

    FiredShortcutKeys &m_shared;
    Trigger m_onTrigger;
    QList<quint32> m_modifiersToRestore; // in the order they were found
    bool m_firedInViewOnly = false;
};
