// What a download may create here: names, the mapping of a remote folder's empty folders, and
// the walk that refuses a symbolic link below the target (on real links in a temporary folder).

#include "models/files/DownloadPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Checks three rules of DownloadPaths with tables: which names may be created, where a remote
// folder lands below the local target, and whether a link lies on the way. The last two refuse by
// throwing DownloadPathError, which errorOf turns into text, empty for success. The first two take
// the machine's style as a flag, so both styles are tested on one machine, while the link test
// works on real folders and links.
constexpr bool kWin = true;
constexpr bool kPosix = false;

// Gives the message of a DownloadPathError, or an empty string when the check returns normally.
// Any other exception passes through and fails the test.
QString errorOf(const std::function<void()> &check)
{
    try {
        check();
    } catch (const DownloadPathError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(DownloadPaths, NamesFollowTheTargetMachinesRules)
{
    struct Case {
        QString name;
        bool posix, windows;
    };
    // The rows that differ show characters and endings that only Windows reserves: a backslash is
    // part of a POSIX name but a separator on Windows. The slash, the NUL unit, the empty name and
    // the two dot names are refused for both.
    const Case cases[] = {
        {u"report.txt"_s, true, true},
        {u"..."_s, true, false},
        {u"a..b"_s, true, true},
        {u"ends with blank "_s, true, false},
        {u"ends with dot."_s, true, false},
        {u"."_s, false, false},
        {u".."_s, false, false},
        {QString(), false, false},
        {u"a/b"_s, false, false},
        {u"a\\b"_s, true, false},
        {u"c:"_s, true, false},
        {u"a*b"_s, true, false},
        {u"a<b>|?\""_s, true, false},
        {u"nul"_s + QChar(0) + u"x"_s, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(DownloadPaths::validName(c.name, kPosix), c.posix);
        EXPECT_EQ(DownloadPaths::validName(c.name, kWin), c.windows);
    }
}

TEST(DownloadPaths, EmptyFoldersMapBelowTheTargetRootOrFail)
{
    struct Case {
        QString root, path, targetRoot;
        bool targetWindows, sourceWindows;
        QString mapped; ///< empty: refused
    };
    // The part below root is split by the source's separator and joined with the target's, so
    // C:\src\a\b below C:\src becomes /home/u/src/a/b. The prefix must end at a whole component,
    // which is why /p/srcx/a is not below /p/src. Names follow the target's rules: a:b fails
    // because the target is Windows, although the source is not.
    const Case cases[] = {
        {u"/p/src"_s, u"/p/src"_s, u"/home/u/src"_s, kPosix, kPosix, u"/home/u/src"_s},
        {u"/p/src"_s, u"/p/src/a/b"_s, u"/home/u/src"_s, kPosix, kPosix, u"/home/u/src/a/b"_s},
        {u"C:\\src"_s, u"C:\\src\\a\\b"_s, u"/home/u/src"_s, kPosix, kWin, u"/home/u/src/a/b"_s},
        {u"/p/src"_s, u"/p/src/a/b"_s, u"D:\\in\\src"_s, kWin, kPosix, u"D:\\in\\src\\a\\b"_s},
        {u"/p/src"_s, u"/p/other"_s, u"/home/u/src"_s, kPosix, kPosix, {}},
        {u"/p/src"_s, u"/p/src/../etc"_s, u"/home/u/src"_s, kPosix, kPosix, {}},
        {u"/p/src"_s, u"/p/srcx/a"_s, u"/home/u/src"_s, kPosix, kPosix, {}},
        {u"/p/src"_s, u"/p/src/a:b"_s, u"D:\\in"_s, kWin, kPosix, {}},
        {u"/p/src"_s, u"/p/src/a"_s + QChar(0), u"/home/u"_s, kPosix, kPosix, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString mapped;
        // The result is assigned inside the check, so mapped stays empty when mapDirectory throws.
        const QString error = errorOf([&] {
            mapped = DownloadPaths::mapDirectory(
                c.root, c.path, c.targetRoot, c.targetWindows, c.sourceWindows);
        });
        if (c.mapped.isEmpty()) {
            EXPECT_EQ(error, u"Invalid download directory: "_s + c.path);
        } else {
            EXPECT_EQ(mapped, c.mapped) << error.toStdString();
        }
    }
}

TEST(DownloadPaths, ALinkOnTheWayBelowTheRootIsRefused)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString root = temp.filePath(u"target"_s);
    QDir().mkpath(root + u"/real/deeper"_s);
    QDir().mkpath(temp.filePath(u"elsewhere"_s));
    ASSERT_TRUE(QFile::link(temp.filePath(u"elsewhere"_s), root + u"/link"_s));
    // The root itself may be reached through a link: it is the user's own folder.
    ASSERT_TRUE(QFile::link(root, temp.filePath(u"root-link"_s)));

    struct Case {
        QString root, path, error;
    };
    // Parts that do not exist yet are accepted. For a path that goes on past a link, the error
    // names the link itself and not the whole path. The root as its own target, a path outside it
    // and one with ".." parts are refused as invalid.
    const Case cases[] = {
        {root, root + u"/real/deeper/new"_s, {}},
        {root, root + u"/missing/too"_s, {}},
        {temp.filePath(u"root-link"_s), temp.filePath(u"root-link"_s) + u"/real/x"_s, {}},
        {root, root + u"/link"_s, u"Download directory contains a link: "_s + root + u"/link"_s},
        {root, root + u"/link/inside/x"_s,
            u"Download directory contains a link: "_s + root + u"/link"_s},
        {root, root, u"Invalid download directory: "_s + root},
        {root, temp.filePath(u"elsewhere/x"_s),
            u"Invalid download directory: "_s + temp.filePath(u"elsewhere/x"_s)},
        {root, root + u"/real/../../elsewhere"_s,
            u"Invalid download directory: "_s + root + u"/real/../../elsewhere"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(errorOf([&] { DownloadPaths::ensureNoLinks(c.root, c.path); }), c.error);
    }
}
