#include "FileSort.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

using SortText = std::u16string_view;

SortText sortTextOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

/// What entries are compared by, held apart from the entries so that sorting moves small keys.
struct EntrySortKey {
    SortText lowerName;
    SortText extension; ///< only for the sort by type
    const Entry *entry = nullptr;
    qsizetype index = 0; ///< the last resort among entries alike in everything compared
};

/// The part of the lower-cased name after its last "."; the whole name when it has none.
SortText extensionOf(SortText lowerName)
{
    const std::size_t dot = lowerName.rfind(u'.');
    return dot == SortText::npos ? lowerName : lowerName.substr(dot + 1);
}

bool byNameThenPath(const EntrySortKey &a, const EntrySortKey &b)
{
    if (const int order = a.lowerName.compare(b.lowerName); order != 0)
        return order < 0;
    if (const int order = sortTextOf(a.entry->name).compare(sortTextOf(b.entry->name)); order != 0)
        return order < 0;
    if (const int order = sortTextOf(a.entry->path).compare(sortTextOf(b.entry->path)); order != 0)
        return order < 0;
    return a.index < b.index;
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
    std::sort(begin, end, order);
    if (!ascending)
        std::reverse(begin, end);
}

/// Every name lower-cased into one buffer: one allocation for the whole listing.
class LowerNames
{
public:
    explicit LowerNames(const QList<Entry> &entries)
    {
        m_ends.reserve(std::size_t(entries.size()));
        for (const Entry &entry : entries) {
            const QString &name = entry.name;
            const bool ascii = std::all_of(
                name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (ascii) {
                for (const QChar c : name) {
                    const char16_t unit = c.unicode();
                    m_text.push_back(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
                }
            } else {
                m_text.append(sortTextOf(name.toLower()));
            }
            m_ends.push_back(m_text.size());
        }
    }
    SortText at(std::size_t index) const
    {
        const std::size_t start = index == 0 ? 0 : m_ends[index - 1];
        return SortText(m_text).substr(start, m_ends[index] - start);
    }

private:
    std::u16string m_text;
    std::vector<std::size_t> m_ends;
};

} // namespace

QList<Entry> sortList(QList<Entry> entries, SortBy sortBy, bool ascending)
{
    entries.detach(); // the keys point into it, and its entries are moved out at the end
    const LowerNames lowerNames(entries);
    SortKeys keys;
    keys.reserve(std::size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = std::as_const(entries)[i];
        EntrySortKey key {lowerNames.at(std::size_t(i)), {}, &entry, i};
        if (sortBy == SortBy::type && entry.isFile())
            key.extension = extensionOf(key.lowerName);
        keys.push_back(key);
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
        sorted.append(std::move(entries[key.index]));
    return sorted;
}
