/*
 * Keeps one docking per session in a hash: `find` hands out a copy, or nothing for an unknown
 * session, and `put` replaces whatever the session had before.
 */
#include "ToolbarDockingCache.h"

#include "models/window/ModelContext.h"

ToolbarDockingCache::ToolbarDockingCache(QObject *parent)
    : QObject(parent)
{
}

ToolbarDockingCache &ToolbarDockingCache::of(ModelContext &context)
{
    return context.registry().findOrMake<ToolbarDockingCache>(&context);
}

std::optional<ToolbarDockingCache::Entry> ToolbarDockingCache::find(const QUuid &sessionId) const
{
    const auto it = m_entries.constFind(sessionId);
    if (it == m_entries.cend())
        return std::nullopt;
    return *it;
}

void ToolbarDockingCache::put(const QUuid &sessionId, const Entry &entry)
{
    m_entries.insert(sessionId, entry);
}
