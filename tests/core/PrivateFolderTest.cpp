// The data folder's permissions: a missing folder is made for its owner alone, and an existing
// one keeps the mode it was given, with a warning when others may use it.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "PrivateFiles.h"

namespace fs = std::filesystem;
using quorvane::core::ensurePrivateFolder;
using quorvane::core::openFolderWarning;

// Creates nested folders, then puts one existing folder through several modes, checking the mode
// left behind and the text returned. Both functions answer with the empty text when there is
// nothing to report, so an error or a warning is a non-empty answer.
TEST(PrivateFolder, IsMadeOwnerOnlyAndAnExistingOneIsNeverChanged)
{
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    EXPECT_EQ(ensurePrivateFolder(base / "a" / "b"), "");
    for (const fs::path &made : {base / "a", base / "a" / "b"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    EXPECT_EQ(openFolderWarning(base / "a" / "b"), "");

    const struct {
        fs::perms mode;
        bool warned;
    } cases[] = {
        {fs::perms(01777), true},
        {fs::perms(0755), true},
        {fs::perms(0500), false},
        {fs::perms(0700), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        const fs::path folder = base / "existing";
        fs::create_directories(folder);
        fs::permissions(folder, c.mode);
        EXPECT_EQ(ensurePrivateFolder(folder), "");
        // perms::all covers only 0777, so the sticky bit is added to the mask; otherwise 01777
        // would read back as 0777.
        EXPECT_EQ(
            fs::status(folder).permissions() & (fs::perms::all | fs::perms::sticky_bit), c.mode);
        const std::string warning = openFolderWarning(folder);
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
        // Gives the owner write access back after 0500, before the folder is used again or the
        // temporary directory is removed.
        fs::permissions(folder, fs::perms::owner_all);
    }

    const fs::path file = base / "file";
    std::ofstream(file) << "x";
    EXPECT_NE(ensurePrivateFolder(file), "") << "a file stands there";
    EXPECT_NE(ensurePrivateFolder(file / "below"), "");
}
