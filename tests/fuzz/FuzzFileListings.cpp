// Listings and empty-folder answers as a peer (or this machine's core) may send them, read as
// UTF-8 or straight as UTF-16 (lone surrogates included), and folder paths of either style. A
// listing either fails with a ListingError or comes out whole: every sort keeps its entries,
// with the folders first; a parent is a prefix of its path (or "."), and a root its own parent.

#include <algorithm>

#include <QDateTime>
#include <QString>

#include "FuzzInput.h"
#include "models/files/FileDirectory.h"
#include "models/files/FileSort.h"
#include "models/files/ListingReader.h"
#include "models/files/PathUtil.h"

namespace {

QStringList sortedNames(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &entry : entries)
        names.append(entry.name);
    names.sort();
    return names;
}

void checkListing(FileDirectory listing, bool isWindows)
{
    listing.format(isWindows);
    const QStringList names = sortedNames(listing.entries);
    for (const SortBy key : {SortBy::name, SortBy::modified, SortBy::type, SortBy::size}) {
        for (const bool ascending : {true, false}) {
            const QList<Entry> sorted = sortList(listing.entries, key, ascending);
            FUZZ_CHECK(sortedNames(sorted) == names);
            if (key != SortBy::modified) {
                const auto firstFile = std::find_if(
                    sorted.cbegin(), sorted.cend(), [](const Entry &e) { return e.isFile(); });
                FUZZ_CHECK(std::all_of(
                    firstFile, sorted.cend(), [](const Entry &e) { return e.isFile(); }));
            }
        }
    }
    for (const Entry &entry : std::as_const(listing.entries)) {
        FUZZ_CHECK(entry.lastModified().isValid());
        FUZZ_CHECK(entry.path.endsWith(entry.name));
    }
}

void checkPath(const QString &path, bool isWindows)
{
    const QString parent = PathUtil::dirname(path, isWindows);
    FUZZ_CHECK(parent == QStringLiteral(".") || path.startsWith(parent));
    const QString root = PathUtil::rootOf(path, isWindows);
    if (!root.isEmpty())
        FUZZ_CHECK(PathUtil::dirname(root, isWindows) == root);
    for (const QString &part : PathUtil::split(path, isWindows))
        FUZZ_CHECK(!part.isEmpty());
    (void)PathUtil::validName(path, isWindows);
    (void)AndroidDocuments::isRoot(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::string bytes = in.rest();
    const QString text = (mode & 1) != 0
        ? QString(reinterpret_cast<const QChar *>(bytes.data()), qsizetype(bytes.size() / 2))
        : QString::fromUtf8(bytes);
    const bool isWindows = (mode & 2) != 0;
    try {
        checkListing(ListingReader::listing(text), isWindows);
    } catch (const ListingError &) {
    }
    try {
        for (const FileDirectory &listing : ListingReader::listings(text))
            checkListing(listing, isWindows);
    } catch (const ListingError &) {
    }
    try {
        for (const FileDirectory &listing : ListingReader::emptyDirs(text).second)
            checkListing(listing, isWindows);
    } catch (const ListingError &) {
    }
    checkPath(text, isWindows);
    return 0;
}
