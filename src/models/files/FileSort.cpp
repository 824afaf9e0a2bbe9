#include "FileSort.h"

#include <algorithm>
#include <vector>

namespace {

struct EntrySortKey {
    QString lowerName;
    QString extension; ///< only for the sort by type
    const Entry *entry = nullptr;
};

/// The part of the lower-cased name after its last "."; the whole name when it has none.
QString extensionOf(const QString &lowerName)
{
    const qsizetype dot = lowerName.lastIndexOf(u'.');
    return dot < 0 ? lowerName : lowerName.mid(dot + 1);
}

bool byNameThenPath(const EntrySortKey &a, const EntrySortKey &b)
{
    if (const int order = a.lowerName.compare(b.lowerName); order != 0)
        return order < 0;
    if (const int order = a.entry->name.compare(b.entry->name); order != 0)
        return order < 0;
    return a.entry->path.compare(b.entry->path) < 0;
}

bool byExtension(const EntrySortKey &a, const EntrySortKey &b)
{
    if (const int order = a.extension.compare(b.extension); order != 0)
        return order < 0;
    return byNameThenPath(a, b);
}

bool largestFirst(const EntrySortKey &a, const EntrySortKey &b)
{
    if (a.entry->size != b.entry->size)
        return a.entry->size > b.entry->size;
    return byNameThenPath(a, b);
}

bool newestFirst(const EntrySortKey &a, const EntrySortKey &b)
{
    if (a.entry->modifiedTime != b.entry->modifiedTime)
        return a.entry->modifiedTime > b.entry->modifiedTime;
    return byNameThenPath(a, b);
}

using SortKeys = std::vector<EntrySortKey>;
using KeyOrder = bool (*)(const EntrySortKey &, const EntrySortKey &);

void sortGroup(SortKeys::iterator begin, SortKeys::iterator end, KeyOrder order, bool ascending)
{
    std::stable_sort(begin, end, order);
    if (!ascending)
        std::reverse(begin, end);
}

} // namespace

QList<Entry> sortList(const QList<Entry> &entries, SortBy sortBy, bool ascending)
{
    SortKeys keys;
    keys.reserve(entries.size());
    for (const Entry &entry : entries) {
        EntrySortKey key {entry.name.toLower(), {}, &entry};
        if (sortBy == SortBy::type && entry.isFile())
            key.extension = extensionOf(key.lowerName);
        keys.push_back(std::move(key));
    }
    if (sortBy == SortBy::modified) {
        // One list: folders and files mixed by time.
        sortGroup(keys.begin(), keys.end(), newestFirst, ascending);
    } else {
        const auto files = std::stable_partition(
            keys.begin(), keys.end(), [](const EntrySortKey &key) { return !key.entry->isFile(); });
        sortGroup(keys.begin(), files, byNameThenPath, ascending);
        const KeyOrder fileOrder = sortBy == SortBy::type ? byExtension
            : sortBy == SortBy::size                      ? largestFirst
                                                          : byNameThenPath;
        sortGroup(files, keys.end(), fileOrder, ascending);
    }
    QList<Entry> sorted;
    sorted.reserve(entries.size());
    for (const EntrySortKey &key : keys)
        sorted.append(*key.entry);
    return sorted;
}
