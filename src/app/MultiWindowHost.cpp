/*
 * Creates numbered windows through the installed starter and tracks each by a frame pointer and a
 * guarded owner pointer. The owner decides whether a window still exists, so lookups consult it
 * first.
 */
#include "MultiWindowHost.h"

#include <stdexcept>

#include "common/Async.h"

using namespace Qt::StringLiterals;

QFuture<int> MultiWindowHost::createWindow(const QString &argument)
{
    // Taken before the deferred start, so ids follow call order and a failed start uses one up.
    const int id = m_nextId++;
    return async::then(async::done(), this, [this, id, argument] {
        if (!m_starter)
            throw std::runtime_error("no window starter");
        const StartedWindow started = m_starter({u"multi_window"_s, QString::number(id), argument});
        m_windows.insert(id, started);
        m_owners.insert(id, started.owner);
        return id;
    });
}

WindowManager *MultiWindowHost::window(int windowId) const
{
    // The frame is a raw pointer; a vanished owner means it must not be handed out.
    if (!m_owners.value(windowId))
        return nullptr;
    return m_windows.value(windowId).frame;
}

QList<int> MultiWindowHost::subWindowIds() const
{
    QList<int> ids;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it) {
        if (it.value())
            ids.append(it.key());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void MultiWindowHost::closeWindow(int windowId)
{
    m_windows.remove(windowId);
    if (QPointer<QObject> owner = m_owners.take(windowId))
        owner->deleteLater();
}
