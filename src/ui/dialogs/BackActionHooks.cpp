/*
 * Keeps named callbacks in the order they were added and offers the back action from the last to
 * the first until one returns true.
 */
#include "BackActionHooks.h"

#include <algorithm>

void BackActionHooks::add(const QString &name, Hook hook)
{
    // Removing first keeps names unique and moves a name that is added again to the end.
    remove(name);
    m_hooks.append({name, std::move(hook)});
}

void BackActionHooks::remove(const QString &name)
{
    m_hooks.removeIf([&name](const auto &entry) { return entry.first == name; });
}

bool BackActionHooks::contains(const QString &name) const
{
    return std::any_of(m_hooks.cbegin(), m_hooks.cend(),
        [&name](const auto &entry) { return entry.first == name; });
}

bool BackActionHooks::handleBack()
{
    // A hook may add or remove hooks (a dialog closing itself): walk a copy.
    const auto hooks = m_hooks;
    for (auto it = hooks.crbegin(); it != hooks.crend(); ++it) {
        // An empty hook is skipped, since calling an empty std::function throws.
        if (it->second && it->second())
            return true;
    }
    return false;
}
