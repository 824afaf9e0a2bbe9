// Path rules in both styles, as pure text: joins, parents, components, valid names, and the
// document-tree paths of Android peers.

#include "models/files/PathUtil.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

using namespace Qt::StringLiterals;

namespace {

// Names for the isWindows argument, so that the tables below show which style a row uses.
constexpr bool kWindowsStyle = true;
constexpr bool kPosixStyle = false;

} // namespace

TEST(PathUtil, JoinAddsOneSeparatorOnlyWhereNoneIs)
{
    struct Case {
        QString path, name;
        bool isWindows;
        QString expected;
    };
    // Windows style accepts both separators at the end of a path, so "C:/Users/" gets no second
    // one. In POSIX style a backslash is an ordinary character, and "/a\" still needs its slash.
    // An empty path returns the name alone; a separator in front would turn a relative name into
    // an absolute path.
    const Case cases[] = {
        {u"C:\\Users"_s, u"a.txt"_s, kWindowsStyle, u"C:\\Users\\a.txt"_s},
        {u"C:\\"_s, u"a"_s, kWindowsStyle, u"C:\\a"_s},
        {u"C:/Users/"_s, u"a"_s, kWindowsStyle, u"C:/Users/a"_s},
        {u"/"_s, u"C:"_s, kWindowsStyle, u"/C:"_s},
        {u"\\\\server\\share"_s, u"a"_s, kWindowsStyle, u"\\\\server\\share\\a"_s},
        {u"/"_s, u"home"_s, kPosixStyle, u"/home"_s},
        {u"/home/u"_s, u"f"_s, kPosixStyle, u"/home/u/f"_s},
        {u"/a\\"_s, u"f"_s, kPosixStyle, u"/a\\/f"_s},
        {QString(), u"f"_s, kPosixStyle, u"f"_s},
        {QString(), u"f"_s, kWindowsStyle, u"f"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.path + u" + "_s + c.name).toStdString());
        EXPECT_EQ(PathUtil::join(c.path, c.name, c.isWindows), c.expected);
    }
}

TEST(PathUtil, DirnameDropsTheLastComponentAndARootIsItsOwnParent)
{
    struct Case {
        QString path;
        bool isWindows;
        QString expected;
    };
    // Trailing and repeated separators are dropped before the last component is: "C:/a//b//" first
    // loses its end, then "b", and gives "C:/a". A drive root, a network share and "/" return
    // themselves, so code that climbs upwards must stop when the result equals its input. In
    // Windows style "/C:" has the parent "/", which stands above the drives. A bare "C:" is no
    // root and, like a single relative name, gives ".".
    const Case cases[] = {
        {u"C:\\Users\\u\\"_s, kWindowsStyle, u"C:\\Users"_s},
        {u"C:\\Users"_s, kWindowsStyle, u"C:\\"_s},
        {u"C:\\"_s, kWindowsStyle, u"C:\\"_s},
        {u"C:/a//b//"_s, kWindowsStyle, u"C:/a"_s},
        {u"\\\\server\\share"_s, kWindowsStyle, u"\\\\server\\share"_s},
        {u"\\\\server\\share\\"_s, kWindowsStyle, u"\\\\server\\share"_s},
        {u"\\\\server\\share\\dir\\sub"_s, kWindowsStyle, u"\\\\server\\share\\dir"_s},
        {u"\\\\server\\share\\dir"_s, kWindowsStyle, u"\\\\server\\share"_s},
        {u"/"_s, kWindowsStyle, u"/"_s},
        {u"/C:"_s, kWindowsStyle, u"/"_s},
        {u"C:"_s, kWindowsStyle, u"."_s},
        {u"a\\b"_s, kWindowsStyle, u"a"_s},
        {u"/"_s, kPosixStyle, u"/"_s},
        {u"/home"_s, kPosixStyle, u"/"_s},
        {u"/home/u/"_s, kPosixStyle, u"/home"_s},
        {u"//a"_s, kPosixStyle, u"/"_s},
        {u"a\\b"_s, kPosixStyle, u"."_s},
        {u"a/b"_s, kPosixStyle, u"a"_s},
        {u"a"_s, kPosixStyle, u"."_s},
        {QString(), kPosixStyle, u"."_s},
        {QString(), kWindowsStyle, u"."_s},
    };
    for (const Case &c : cases) {
        // The style is part of the trace because the same path occurs in both: "a\b" has the
        // parent "a" in Windows style and "." in POSIX style.
        SCOPED_TRACE(c.path.toStdString() + (c.isWindows ? " (Windows)" : " (POSIX)"));
        EXPECT_EQ(PathUtil::dirname(c.path, c.isWindows), c.expected);
    }
}

TEST(PathUtil, SplitGivesTheRootAsWrittenThenTheComponents)
{
    struct Case {
        QString path;
        bool isWindows;
        QStringList expected;
    };
    // The root keeps the separators it was written with, "C:\" or "C:/", and a share counts as one
    // root element. Doubled and trailing separators leave no empty components: "C:/Users//u/"
    // gives three parts. A "." is kept, so split() does not normalize, and "C:x" stays whole
    // because no separator follows the drive. An empty path gives an empty list, so callers cannot
    // count on a first element.
    const Case cases[] = {
        {u"C:\\Users\\u"_s, kWindowsStyle, {u"C:\\"_s, u"Users"_s, u"u"_s}},
        {u"C:/Users//u/"_s, kWindowsStyle, {u"C:/"_s, u"Users"_s, u"u"_s}},
        {u"\\\\server\\share\\x"_s, kWindowsStyle, {u"\\\\server\\share"_s, u"x"_s}},
        {u"\\x\\y"_s, kWindowsStyle, {u"\\"_s, u"x"_s, u"y"_s}},
        {u"C:x"_s, kWindowsStyle, {u"C:x"_s}},
        {u"/home/u"_s, kPosixStyle, {u"/"_s, u"home"_s, u"u"_s}},
        {u"/"_s, kPosixStyle, {u"/"_s}},
        {u"a/./b"_s, kPosixStyle, {u"a"_s, u"."_s, u"b"_s}},
        {u"a\\b"_s, kPosixStyle, {u"a\\b"_s}},
        {QString(), kPosixStyle, {}},
        {QString(), kWindowsStyle, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.isWindows ? " (Windows)" : " (POSIX)"));
        EXPECT_EQ(PathUtil::split(c.path, c.isWindows), c.expected);
    }
}

TEST(PathUtil, ValidNamesFollowTheMachinesRules)
{
    struct Case {
        QString name;
        bool windows, posix;
    };
    // An empty name and one with a slash are refused in both styles; the backslash, colon, star,
    // quote, angle brackets, bar and question mark only in Windows style. Reserved names and
    // trailing dots pass here, while a download to a Windows folder refuses "dot.", so passing
    // validName() is not enough for a name to be accepted there.
    const Case cases[] = {
        {u"report.txt"_s, true, true},
        {QString(), false, false},
        {u"a:b"_s, false, true},
        {u"a/b"_s, false, false},
        {u"a\\b"_s, false, true},
        {u"a*b"_s, false, true},
        {u"a\"b"_s, false, true},
        {u"<a>"_s, false, true},
        {u"a|b?"_s, false, true},
        {u"a"_s + QChar(0) + u"b"_s, true, false},
        {u"con"_s, true, true},
        {u"trailing. "_s, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(PathUtil::validName(c.name, kWindowsStyle), c.windows);
        EXPECT_EQ(PathUtil::validName(c.name, kPosixStyle), c.posix);
    }
}

TEST(PathUtil, AndroidDocumentTreesHaveARootTwoComponentsBelowTheTreePrefix)
{
    struct Case {
        QString path;
        bool isPath, isRoot;
    };
    // A root has exactly two non-empty components after the tree prefix, here "provider" and
    // "tree". One component is too few, and a third, a trailing slash or an empty component also
    // makes it no root. isPath() is wider: it accepts "other" in place of "tree", but not a path
    // that merely has "tree" further down.
    const Case cases[] = {
        {u"/@quorvane/tree/provider/tree"_s, true, true},
        {u"/@quorvane/tree/provider"_s, true, false},
        {u"/@quorvane/tree/provider/tree/sub"_s, true, false},
        {u"/@quorvane/tree/provider/tree/"_s, true, false},
        {u"/@quorvane/tree//tree"_s, true, false},
        {u"/@quorvane/other"_s, true, false},
        {u"/sdcard/tree/a/b"_s, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The two answers are checked apart because a path can belong to the document trees
        // without being a root, which is where going up has to end.
        EXPECT_EQ(AndroidDocuments::isPath(c.path), c.isPath);
        EXPECT_EQ(AndroidDocuments::isRoot(c.path), c.isRoot);
    }
}
