#include "SelectedItems.h"

#include <algorithm>

#include <QHash>

SelectedItems::SelectedItems(bool isLocal, QObject *parent)
    : QObject(parent)
    , m_isLocal(isLocal)
{
}

void SelectedItems::add(const Entry &entry)
{
    if (entry.isDrive() || m_items.contains(entry))
        return;
    m_items.append(entry);
    Q_EMIT itemsChanged();
}

void SelectedItems::remove(const Entry &entry)
{
    if (m_items.removeAll(entry) > 0)
        Q_EMIT itemsChanged();
}

void SelectedItems::clear()
{
    setItems({});
}

void SelectedItems::selectAll(const QList<Entry> &entries)
{
    setItems(entries);
}

bool SelectedItems::valid() const
{
    return std::any_of(
        m_items.cbegin(), m_items.cend(), [](const Entry &entry) { return !entry.isDrive(); });
}

void SelectedItems::reconcile(const QList<Entry> &entries)
{
    if (m_items.isEmpty())
        return;
    QHash<QString, const Entry *> listed;
    listed.reserve(entries.size());
    for (const Entry &entry : entries)
        listed.insert(entry.path, &entry); // of two with one path, the later counts
    QList<Entry> kept;
    for (const Entry &selected : std::as_const(m_items)) {
        const Entry *now = listed.value(selected.path);
        if (now && now->entryType == selected.entryType)
            kept.append(*now);
    }
    setItems(std::move(kept));
}

void SelectedItems::setItems(QList<Entry> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}
