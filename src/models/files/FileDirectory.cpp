/*
 * Decodes listing text through ListingReader and prepares the entries for a pane, with format
 * filling in their paths and sorting them if asked.
 */
#include "FileDirectory.h"

#include <algorithm>

#include <QDateTime>

#include "models/files/FileSort.h"
#include "models/files/ListingReader.h"
#include "models/files/PathUtil.h"

using namespace Qt::StringLiterals;

QDateTime Entry::lastModified() const
{
    // A time in range passes unchanged; 300'000'000'000 is past the upper bound and becomes
    // kLatestTime.
    return QDateTime::fromSecsSinceEpoch(std::clamp(modifiedTime, kEarliestTime, kLatestTime));
}

QString sortByText(SortBy sortBy)
{
    switch (sortBy) {
    case SortBy::name:
        return u"Name"_s;
    case SortBy::modified:
        return u"Modified"_s;
    case SortBy::type:
        return u"Type"_s;
    case SortBy::size:
        return u"Size"_s;
    }
    return {};
}

FileDirectory FileDirectory::fromJsonText(QStringView text)
{
    return ListingReader::listing(text);
}

QList<FileDirectory> FileDirectory::listFromJsonText(QStringView text)
{
    return ListingReader::listings(text);
}

void FileDirectory::format(bool isWindows, std::optional<SortBy> sort)
{
    // Each path is built from the folder and the name, not from the old path, so a second call
    // does not join twice.
    for (Entry &entry : entries)
        entry.path = PathUtil::join(path, entry.name, isWindows);
    if (sort)
        changeSortStyle(*sort);
}

void FileDirectory::changeSortStyle(SortBy sort, bool ascending)
{
    entries = sortList(std::move(entries), sort, ascending);
}

void FileDirectory::clear()
{
    entries.clear();
    id = 0;
    path.clear();
}
