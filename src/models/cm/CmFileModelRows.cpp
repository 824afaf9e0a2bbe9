#include "models/cm/CmFileModelRows.h"

#include <algorithm>
#include <bit>

#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

QString CmFileLogRow::display(ModelContext &context) const
{
    if (state == JobState::done && err == "skipped"_L1)
        return translate(context, u"Skipped"_s);
    return jobStateDisplay(context, state);
}

bool cmPathIsBelow(const QString &path, const QString &folder)
{
    if (path.size() <= folder.size() || !path.startsWith(folder))
        return false;
    const QChar next = path.at(folder.size());
    return next == u'/' || next == u'\\';
}

const CmFileLogRow &CmFileRows::at(int index) const
{
    return m_slots[std::size_t(slotOf(index))];
}

QList<CmFileLogRow> CmFileRows::rows() const
{
    QList<CmFileLogRow> all;
    all.reserve(m_liveCount);
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (m_live[slot])
            all.append(m_slots[slot]);
    }
    return all;
}

int CmFileRows::indexOfJob(int id) const
{
    const auto found = m_slotsById.constFind(id);
    if (found == m_slotsById.cend() || found->empty())
        return -1;
    return indexOfSlot(found->front());
}

int CmFileRows::append(CmFileLogRow row)
{
    const int index = m_liveCount;
    const int slot = int(m_slots.size());
    Q_EMIT rowAboutToBeInserted(index);
    m_slotsById[row.id].push_back(slot);
    if (row.action == CmFileAction::remove)
        m_removalSlots.emplace(row.fileName, slot);
    m_slots.push_back(std::move(row));
    m_live.push_back(1);
    // The new tree node covers (slot + 1 - lowbit, slot + 1]: this slot and the live ones
    // before it in that range.
    const int node = slot + 1;
    const int below = node - (node & -node);
    m_tree.push_back(1 + liveUpTo(slot - 1) - liveUpTo(below - 1));
    ++m_liveCount;
    Q_EMIT rowInserted(index);
    return index;
}

void CmFileRows::replace(int index, CmFileLogRow row)
{
    const int slot = slotOf(index);
    CmFileLogRow &old = m_slots[std::size_t(slot)];
    if (old.id != row.id) {
        std::vector<int> &before = m_slotsById[old.id];
        before.erase(std::find(before.begin(), before.end(), slot));
        if (before.empty())
            m_slotsById.remove(old.id);
        std::vector<int> &after = m_slotsById[row.id];
        after.insert(std::upper_bound(after.begin(), after.end(), slot), slot);
    }
    const bool wasRemoval = old.action == CmFileAction::remove;
    const bool isRemoval = row.action == CmFileAction::remove;
    if (wasRemoval && (!isRemoval || old.fileName != row.fileName)) {
        auto [first, last] = m_removalSlots.equal_range(old.fileName);
        m_removalSlots.erase(
            std::find_if(first, last, [slot](const auto &e) { return e.second == slot; }));
    }
    if (isRemoval && (!wasRemoval || old.fileName != row.fileName))
        m_removalSlots.emplace(row.fileName, slot);
    old = std::move(row);
    Q_EMIT rowChanged(index);
}

int CmFileRows::foldRemovalsBelow(const QString &folder)
{
    // Paths below the folder sort together: from folder + "/" up to folder + "0" ('/' + 1),
    // and from folder + "\" up to folder + "]" ('\' + 1).
    std::vector<int> dropped;
    for (const QChar separator : {u'/', u'\\'}) {
        const auto first = m_removalSlots.lower_bound(folder + separator);
        const auto last = m_removalSlots.lower_bound(folder + QChar(separator.unicode() + 1));
        for (auto it = first; it != last; ++it)
            dropped.push_back(it->second);
    }
    // From the last row back, so the indexes reported stay those of rows still there.
    std::sort(dropped.begin(), dropped.end(), std::greater<>());
    for (const int slot : dropped)
        dropSlot(slot);
    return int(dropped.size());
}

void CmFileRows::dropSlot(int slot)
{
    const int index = indexOfSlot(slot);
    Q_EMIT rowAboutToBeRemoved(index);
    CmFileLogRow &row = m_slots[std::size_t(slot)];
    std::vector<int> &sameId = m_slotsById[row.id];
    sameId.erase(std::find(sameId.begin(), sameId.end(), slot));
    if (sameId.empty())
        m_slotsById.remove(row.id);
    auto [first, last] = m_removalSlots.equal_range(row.fileName);
    m_removalSlots.erase(
        std::find_if(first, last, [slot](const auto &e) { return e.second == slot; }));
    row = CmFileLogRow();
    m_live[std::size_t(slot)] = 0;
    addToTree(slot, -1);
    --m_liveCount;
    Q_EMIT rowRemoved(index);
}

void CmFileRows::addToTree(int slot, int delta)
{
    for (std::size_t node = std::size_t(slot) + 1; node <= m_tree.size(); node += node & -node)
        m_tree[node - 1] += delta;
}

int CmFileRows::liveUpTo(int slot) const
{
    int count = 0;
    for (int node = slot + 1; node > 0; node -= node & -node)
        count += m_tree[std::size_t(node - 1)];
    return count;
}

int CmFileRows::indexOfSlot(int slot) const
{
    return liveUpTo(slot) - 1;
}

int CmFileRows::slotOf(int index) const
{
    Q_ASSERT(index >= 0 && index < m_liveCount);
    // The slot of the (index + 1)-th live row: walk down the tree from its widest node.
    const std::size_t nodes = m_tree.size();
    std::size_t position = 0;
    int remaining = index + 1;
    for (std::size_t step = std::bit_floor(nodes); step > 0; step >>= 1) {
        if (position + step <= nodes && m_tree[position + step - 1] < remaining) {
            position += step;
            remaining -= m_tree[position - 1];
        }
    }
    return int(position);
}
