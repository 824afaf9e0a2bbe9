/// A window's named hooks for its "back" action (the mouse's back button): the newest hook
/// sees the action first and may consume it. Dialogs add one while they are open. Owned by the
/// window; GUI thread.
#pragma once

#include <functional>
#include <utility>

#include <QList>
#include <QObject>
#include <QString>

class BackActionHooks : public QObject
{
    Q_OBJECT

public:
    /// Returns true when it consumed the action.
    using Hook = std::function<bool()>;

    using QObject::QObject;

    /// Adds a hook, or replaces the one of that name (which then counts as the newest).
    void add(const QString &name, Hook hook);
    void remove(const QString &name);
    bool contains(const QString &name) const;

    /// Offers the back action to the hooks, newest first; true when one consumed it.
    bool handleBack();

private:
    QList<std::pair<QString, Hook>> m_hooks;
};
