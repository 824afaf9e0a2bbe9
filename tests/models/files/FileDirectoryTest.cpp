// Listings: the strict JSON form, the paths format gives the entries, and the sort keys in both
// directions with folders, drives, files and ties.

#include "models/files/FileDirectory.h"

#include <functional>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

#include "ListingJson.h"
#include "QtPrinting.h"
#include "models/files/FileSort.h"

using namespace Qt::StringLiterals;

namespace {

// Tests the two halves of a folder listing: FileDirectory, which decodes the JSON and gives the
// entries their paths, and sortList, which returns entries in the order of a key. Decoding is fed
// with text, and a refusal shows as a ListingError that decodeFailure turns into a string. Most
// sorting tests build their entries with sortableEntry and spell out the expected order; the last
// one works it out with plain comparisons over generated entries and expects sortList to agree.
Entry sortableEntry(const QString &name, int type, qint64 size = 0, qint64 time = 0)
{
    Entry made;
    made.name = name;
    made.entryType = type;
    made.size = size;
    made.modifiedTime = time;
    made.path = u"/d/"_s + name;
    return made;
}

// Gives the text of the ListingError, or an empty string when the JSON decodes. The listing is
// thrown away, since the callers only ask whether it was accepted; any other exception passes
// through and fails the test.
QString decodeFailure(const QString &json)
{
    try {
        (void)FileDirectory::fromJsonText(json);
    } catch (const ListingError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

TEST(FileListing, DecodesTheCoresFormAndRefusesAnyKeyOfTheWrongType)
{
    // Unknown keys stand at both levels, "extra" in the listing and "x" in an entry, and neither
    // may disturb the decoding.
    const FileDirectory listing
        = FileDirectory::fromJsonText(uR"({"id":0,"path":"/home/u","extra":[1],"entries":[
            {"entry_type":1,"modified_time":1700000000,"name":"docs","size":0,"x":null},
            {"entry_type":4,"modified_time":5,"name":"a.txt","size":12}]})"_s);
    EXPECT_EQ(listing.path, u"/home/u"_s);
    EXPECT_EQ(entryNames(listing.entries), (QStringList {u"docs"_s, u"a.txt"_s}))
        << "the order of the JSON array until sorted";
    EXPECT_TRUE(listing.entries[0].isDirectory());
    EXPECT_EQ(listing.entries[1].size, 12);
    EXPECT_EQ(listing.entries[1].path, QString()) << "set by format only";

    // A valid entry without its braces. It stands beside the bad entry in the last refused case
    // and alone in the accepted listing after the loop, which shows that the refusal comes from
    // the bad one.
    const QString entryOk = uR"("entry_type":4,"modified_time":1,"name":"f","size":1)"_s;
    struct Case {
        const char *what;
        QString json;
    };
    // A single fault is enough to refuse the whole listing, even when another entry is good.
    // Numbers must be whole and fit their type: 4.5 is no entry type, and 1e30 is far above the
    // 64-bit limit of about 9.2e18.
    const Case refused[] = {
        {"not JSON", u"{"_s},
        {"not an object", u"[]"_s},
        {"no id", u"{\"path\":\"/\",\"entries\":[]}"_s},
        {"id as text", u"{\"id\":\"0\",\"path\":\"/\",\"entries\":[]}"_s},
        {"path as number", u"{\"id\":0,\"path\":1,\"entries\":[]}"_s},
        {"entries an object", u"{\"id\":0,\"path\":\"/\",\"entries\":{}}"_s},
        {"an entry a text", u"{\"id\":0,\"path\":\"/\",\"entries\":[\"f\"]}"_s},
        {"size as text",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{\"entry_type\":4,\"modified_time\":1,"
            "\"name\":\"f\",\"size\":\"1\"}]}"_s},
        {"entry type with a fraction",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{\"entry_type\":4.5,\"modified_time\":1,"
            "\"name\":\"f\",\"size\":1}]}"_s},
        {"size past 64 bits",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{\"entry_type\":4,\"modified_time\":1,"
            "\"name\":\"f\",\"size\":1e30}]}"_s},
        {"no name",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{\"entry_type\":4,\"modified_time\":1,"
            "\"size\":1}]}"_s},
        {"a name that is no text (a lone surrogate)",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{\"entry_type\":4,\"modified_time\":1,"
            "\"name\":\"a\\udc80\",\"size\":1}]}"_s},
        {"a name longer than any path",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{\"entry_type\":4,\"modified_time\":1,"
            "\"name\":\""_s
                + QString(32768, u'n') + u"\",\"size\":1}]}"_s},
        {"an unknown key nested past any listing's depth",
            u"{\"id\":0,\"x\":"_s + QString(100000, u'[') + QString(100000, u']')
                + u",\"path\":\"/\",\"entries\":[]}"_s},
        {"trailing text after the listing", u"{\"id\":0,\"path\":\"/\",\"entries\":[]} x"_s},
        {"one bad entry among good ones",
            u"{\"id\":0,\"path\":\"/\",\"entries\":[{"_s + entryOk
                + u"},{\"entry_type\":null,"
                  "\"modified_time\":1,\"name\":\"g\",\"size\":1}]}"_s},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeFailure(c.json).isEmpty());
    }
    EXPECT_EQ(decodeFailure(u"{\"id\":0,\"path\":\"/\",\"entries\":[{"_s + entryOk + u"}]}"_s),
        QString());
    // Nesting of a few levels is fine in an unknown key; the refused case above goes 100000 levels
    // deep.
    EXPECT_EQ(decodeFailure(u"{\"x\":{\"y\":[[[1,{\"z\":null}]]]},\"id\":0,\"path\":\"/\","
                            "\"entries\":[]}"_s),
        QString())
        << "unknown keys are skipped whatever they hold";
}

TEST(FileListing, ATimeNoDateCanHoldIsHeldAtTheNearerEnd)
{
    // Times are seconds since 1970: 1'700'000'000 falls in 2023, while 9'000'000'000'000'000 is
    // some 285 million years away in either direction.
    const FileDirectory listing = FileDirectory::fromJsonText(listingJson(u"/"_s,
        {{u"future"_s, 4, 0, 9'000'000'000'000'000}, {u"past"_s, 4, 0, -9'000'000'000'000'000},
            {u"now"_s, 4, 0, 1'700'000'000}}));
    for (const Entry &e : listing.entries) {
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_TRUE(e.lastModified().isValid());
    }
    // The year is read in UTC because close to the turn of a year the local time zone could show a
    // neighbouring one.
    EXPECT_EQ(listing.entries[0].lastModified().toUTC().date().year(), 9999);
    EXPECT_EQ(listing.entries[1].lastModified().toUTC().date().year(), 1);
    // For this key, ascending means newest first, so the far future leads and the far past ends
    // the list.
    QList<Entry> sorted = sortList(listing.entries, SortBy::modified, true);
    EXPECT_EQ(entryNames(sorted), (QStringList {u"future"_s, u"now"_s, u"past"_s}));
}

TEST(FileListing, FormatGivesEachEntryItsPathInTheMachinesStyle)
{
    struct Case {
        QString folder;
        bool isWindows;
        QString expected;
    };
    const Case cases[] = {
        {u"C:\\"_s, true, u"C:\\a"_s},
        {u"C:\\Users"_s, true, u"C:\\Users\\a"_s},
        {u"/"_s, true, u"/a"_s},
        {u"/home/u"_s, false, u"/home/u/a"_s},
        {QString(), false, u"a"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        FileDirectory listing = FileDirectory::fromJsonText(listingJson(c.folder, {{u"a"_s}}));
        listing.format(c.isWindows);
        EXPECT_EQ(listing.entries[0].path, c.expected);
    }
}

TEST(FileSorting, EachKeyInBothDirectionsKeepsFoldersFirstAndOrdersTiesByNameThenPath)
{
    // Types 1 to 3 sort with the folders, 4 and 5 with the files. Ties are built in: A.txt and
    // a.txt share size and time and differ only in case, and b.txt and file10 share both as well.
    const QList<Entry> mixed = {
        sortableEntry(u"b.txt"_s, 4, 10, 300),
        sortableEntry(u"Docs"_s, 1, 0, 100),
        sortableEntry(u"A.txt"_s, 5, 30, 200),
        sortableEntry(u"apps"_s, 2, 0, 400),
        sortableEntry(u"a.txt"_s, 4, 30, 200),
        sortableEntry(u"C:"_s, 3),
        sortableEntry(u"file10"_s, 4, 10, 300),
        sortableEntry(u"file2"_s, 4, 20, 50),
        sortableEntry(u"x."_s, 4, 1, 1),
        sortableEntry(u"a.tar.gz"_s, 4, 1, 1),
        sortableEntry(u"README"_s, 4, 1, 1),
    };
    struct Case {
        SortBy key;
        bool ascending;
        QStringList expected;
    };
    // Folders go by name for the name, type and size keys, and only the modified key mixes them
    // with files. Descending order turns ties round too, so a.txt then comes before A.txt, yet
    // folders stay in front. Names compare by character and not by number, which puts file10
    // before file2.
    const Case cases[] = {
        {SortBy::name, true,
            {u"apps"_s, u"C:"_s, u"Docs"_s, u"a.tar.gz"_s, u"A.txt"_s, u"a.txt"_s, u"b.txt"_s,
                u"file10"_s, u"file2"_s, u"README"_s, u"x."_s}},
        {SortBy::name, false,
            {u"Docs"_s, u"C:"_s, u"apps"_s, u"x."_s, u"README"_s, u"file2"_s, u"file10"_s,
                u"b.txt"_s, u"a.txt"_s, u"A.txt"_s, u"a.tar.gz"_s}},
        // By extension: "x." has the empty one, README its own name, a.tar.gz sorts under gz.
        {SortBy::type, true,
            {u"apps"_s, u"C:"_s, u"Docs"_s, u"x."_s, u"file10"_s, u"file2"_s, u"a.tar.gz"_s,
                u"README"_s, u"A.txt"_s, u"a.txt"_s, u"b.txt"_s}},
        {SortBy::type, false,
            {u"Docs"_s, u"C:"_s, u"apps"_s, u"b.txt"_s, u"a.txt"_s, u"A.txt"_s, u"README"_s,
                u"a.tar.gz"_s, u"file2"_s, u"file10"_s, u"x."_s}},
        // Largest first; equal sizes by name, "A.txt" before "a.txt" by its code units.
        {SortBy::size, true,
            {u"apps"_s, u"C:"_s, u"Docs"_s, u"A.txt"_s, u"a.txt"_s, u"file2"_s, u"b.txt"_s,
                u"file10"_s, u"a.tar.gz"_s, u"README"_s, u"x."_s}},
        {SortBy::size, false,
            {u"Docs"_s, u"C:"_s, u"apps"_s, u"x."_s, u"README"_s, u"a.tar.gz"_s, u"file10"_s,
                u"b.txt"_s, u"file2"_s, u"a.txt"_s, u"A.txt"_s}},
        // Newest first, folders and files mixed.
        {SortBy::modified, true,
            {u"apps"_s, u"b.txt"_s, u"file10"_s, u"A.txt"_s, u"a.txt"_s, u"Docs"_s, u"file2"_s,
                u"a.tar.gz"_s, u"README"_s, u"x."_s, u"C:"_s}},
        {SortBy::modified, false,
            {u"C:"_s, u"x."_s, u"README"_s, u"a.tar.gz"_s, u"file2"_s, u"Docs"_s, u"a.txt"_s,
                u"A.txt"_s, u"file10"_s, u"b.txt"_s, u"apps"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            sortByText(c.key).toStdString() + (c.ascending ? " ascending" : " descending"));
        EXPECT_EQ(entryNames(sortList(mixed, c.key, c.ascending)), c.expected);
        // A sort that left ties in their incoming order would give a different list for the
        // reversed input.
        QList<Entry> reversed(mixed.crbegin(), mixed.crend());
        EXPECT_EQ(sortList(reversed, c.key, c.ascending), sortList(mixed, c.key, c.ascending))
            << "the order does not depend on the order the entries came in";
    }
}

TEST(FileSorting, DuplicateNamesAreNeitherDroppedNorDoubled)
{
    // Two entries of one name (a peer that lists twice): each keeps its own size and time.
    const QList<Entry> twice = {sortableEntry(u"same"_s, 4, 1, 10),
        sortableEntry(u"same"_s, 4, 2, 20), sortableEntry(u"other"_s, 4, 3, 30)};
    // The two entries named "same" share their path as well, so only the key tells them apart, and
    // a sort that found entries again by name or path could return one of them twice.
    for (const SortBy key : {SortBy::size, SortBy::modified}) {
        SCOPED_TRACE(sortByText(key).toStdString());
        const QList<Entry> sorted = sortList(twice, key, true);
        ASSERT_EQ(sorted.size(), 3);
        // "other" has both the largest size and the newest time, so one expected order serves both
        // keys.
        EXPECT_EQ(sorted[0].name, u"other"_s);
        EXPECT_EQ(sorted[1].size, 2);
        EXPECT_EQ(sorted[2].size, 1);
    }
}

TEST(FileSorting, SortByHasItsTextForm)
{
    EXPECT_EQ(sortByText(SortBy::name), u"Name"_s);
    EXPECT_EQ(sortByText(SortBy::modified), u"Modified"_s);
    EXPECT_EQ(sortByText(SortBy::type), u"Type"_s);
    EXPECT_EQ(sortByText(SortBy::size), u"Size"_s);
}

TEST(FileSorting, AgreesWithAPlainComparisonOnNamesThatShareLongStarts)
{
    // Names from a few letters, so that many share their first eight units and differ later:
    // upper and lower case, letters outside ASCII (also one whose lower case is longer), a
    // surrogate pair, a dot and the NUL unit, which reads like the end of a short name.
    const QStringList pieces = {u"a"_s, u"A"_s, u"b"_s, u"."_s, u"\u00e9"_s, u"\u00c9"_s,
        u"\u0130"_s, u"\U0001F600"_s, QString(QChar(0)), u"aaaaaaaa"_s};
    // The fixed seed gives a build the same entries on each run, so a failure can be repeated.
    QRandomGenerator random(39);
    QList<Entry> entries;
    for (int i = 0; i < 400; ++i) {
        QString name;
        // A name has 0 to 5 pieces, so empty names occur, and one made only of the eight-letter
        // piece can reach 40 units.
        for (int length = int(random.bounded(6)); length > 0; --length)
            name += pieces[int(random.bounded(qsizetype(pieces.size())))];
        // About a third become folders. Sizes and times range only from 0 to 3, so among 400
        // entries ties are common and the name and path often have to decide.
        Entry entry = sortableEntry(name, random.bounded(3) == 0 ? 1 : 4, qint64(random.bounded(4)),
            qint64(random.bounded(4)));
        entry.path = u"/d%1/"_s.arg(i) + name; // no two alike in everything compared
        entries.append(entry);
    }
    // The reference order for names: lower case first, then the code units as written, then the
    // path. "A" and "a" are equal in the first step, and the second puts "A" ahead. As no two
    // paths here are alike, two different entries never compare as equal.
    const auto byName = [](const Entry &a, const Entry &b) {
        const QString lowerA = a.name.toLower();
        const QString lowerB = b.name.toLower();
        if (lowerA != lowerB)
            return lowerA < lowerB;
        if (a.name != b.name)
            return a.name < b.name;
        return a.path < b.path;
    };
    // The text after the last dot, in lower case: "x." gives an empty one, and a name without a
    // dot counts as its own extension. The dot is searched in the lowered text because lowering
    // can change the length, so a position taken from the original name could be off.
    const auto extensionOf = [](const Entry &entry) {
        const QString lower = entry.name.toLower();
        const qsizetype dot = lower.lastIndexOf(u'.');
        return dot < 0 ? lower : lower.mid(dot + 1);
    };
    // Indexed in step with keys below, so the two lists must keep the same order; the k == 1 test
    // in the loop also relies on the modified order being second.
    const std::function<bool(const Entry &, const Entry &)> fileOrders[] = {
        byName,
        [&](const Entry &a, const Entry &b) {
            if (a.modifiedTime != b.modifiedTime)
                return a.modifiedTime > b.modifiedTime;
            return byName(a, b);
        },
        [&](const Entry &a, const Entry &b) {
            if (extensionOf(a) != extensionOf(b))
                return extensionOf(a) < extensionOf(b);
            return byName(a, b);
        },
        [&](const Entry &a, const Entry &b) {
            // Larger first is what ascending means for sizes; equal sizes fall through to the
            // name.
            if (a.size != b.size)
                return a.size > b.size;
            return byName(a, b);
        },
    };
    const SortBy keys[] = {SortBy::name, SortBy::modified, SortBy::type, SortBy::size};
    for (int k = 0; k < 4; ++k) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(
                sortByText(keys[k]).toStdString() + (ascending ? " ascending" : " descending"));
            QList<Entry> folders;
            QList<Entry> files;
            // For the modified key each entry goes into the first list and files stays empty,
            // which makes one mixed run. For the other keys the list is split, with whatever is
            // not a file in front.
            for (const Entry &entry : entries)
                (keys[k] == SortBy::modified || !entry.isFile() ? folders : files).append(entry);
            // Folders ignore the type and size keys and go by name; only the modified key gives
            // the first list an order of its own.
            std::sort(folders.begin(), folders.end(), k == 1 ? fileOrders[1] : byName);
            std::sort(files.begin(), files.end(), fileOrders[k]);
            // Each list is reversed by itself, so folders stay ahead of files in descending order.
            // Reversing gives one exact result because no two entries tie.
            if (!ascending) {
                std::reverse(folders.begin(), folders.end());
                std::reverse(files.begin(), files.end());
            }
            const QList<Entry> sorted = sortList(entries, keys[k], ascending);
            // A lost or doubled entry stops the test here, before the whole lists are compared.
            ASSERT_EQ(sorted.size(), entries.size());
            EXPECT_EQ(sorted, folders + files);
        }
    }
}
