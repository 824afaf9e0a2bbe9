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

/// The first eight UTF-16 units of a text packed into numbers (the rest filled with zeros), so
/// that comparing the numbers compares the texts' starts as code units; most comparisons end
/// there, without reading the texts themselves.
struct TextPrefix {
    quint64 high = 0;
    quint64 low = 0;
    auto operator<=>(const TextPrefix &) const = default;
};

TextPrefix prefixOf(SortText text)
{
    TextPrefix prefix;
    for (std::size_t i = 0; i < 8; ++i) {
        const quint64 unit = i < text.size() ? text[i] : 0;
        (i < 4 ? prefix.high : prefix.low) |= unit << (16 * (3 - i % 4));
    }
    return prefix;
}

/// What entries are compared by, held apart from the entries so that sorting moves small keys.
struct EntrySortKey {
    TextPrefix namePrefix;
    TextPrefix extensionPrefix; ///< only for the sort by type
    qint64 number = 0; ///< the size or the time, for those sorts
    SortText lowerName;
    const Entry *entry = nullptr;
    quint32 extensionStart = 0; ///< where the extension begins in the lower-cased name
    quint32 index = 0; ///< the last resort among entries alike in everything compared

    SortText extension() const { return lowerName.substr(extensionStart); }
};

/// Where the part of the lower-cased name after its last "." begins; the whole name is its own
/// extension when it has none.
quint32 extensionStartOf(SortText lowerName)
{
    const std::size_t dot = lowerName.rfind(u'.');
    return dot == SortText::npos ? 0 : quint32(dot + 1);
}

bool byNameThenPath(const EntrySortKey &a, const EntrySortKey &b)
{
    if (a.namePrefix != b.namePrefix)
        return a.namePrefix < b.namePrefix;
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
    if (a.extensionPrefix != b.extensionPrefix)
        return a.extensionPrefix < b.extensionPrefix;
    if (const int order = a.extension().compare(b.extension()); order != 0)
        return order < 0;
    return byNameThenPath(a, b);
}

/// Largest or newest first.
bool largestNumberFirst(const EntrySortKey &a, const EntrySortKey &b)
{
    if (a.number != b.number)
        return a.number > b.number;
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
        EntrySortKey key;
        key.lowerName = lowerNames.at(std::size_t(i));
        key.namePrefix = prefixOf(key.lowerName);
        key.entry = &entry;
        key.index = quint32(i);
        if (sortBy == SortBy::type && entry.isFile()) {
            key.extensionStart = extensionStartOf(key.lowerName);
            key.extensionPrefix = prefixOf(key.extension());
        }
        key.number = sortBy == SortBy::size ? entry.size : entry.modifiedTime;
        keys.push_back(key);
    }
    if (sortBy == SortBy::modified) {
        // One list: folders and files mixed by time.
        sortGroup(keys.begin(), keys.end(), largestNumberFirst, ascending);
    } else {
        const auto files = std::stable_partition(
            keys.begin(), keys.end(), [](const EntrySortKey &key) { return !key.entry->isFile(); });
        sortGroup(keys.begin(), files, byNameThenPath, ascending);
        const KeyOrder fileOrder = sortBy == SortBy::type ? byExtension
            : sortBy == SortBy::size                      ? largestNumberFirst
                                                          : byNameThenPath;
        sortGroup(files, keys.end(), fileOrder, ascending);
    }
    QList<Entry> sorted;
    sorted.reserve(entries.size());
    for (const EntrySortKey &key : keys)
        sorted.append(std::move(entries[key.index]));
    return sorted;
}
