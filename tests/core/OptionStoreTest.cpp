// The stand-in core's persistent option stores.

#include "OptionStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using quorvane::core::OptionStore;

class OptionStoreTest : public ::testing::Test
{
protected:
    fs::path file() const { return fs::path(m_dir.path().toStdString()) / "stores" / "local.json"; }

private:
    QTemporaryDir m_dir;
};

TEST_F(OptionStoreTest, KeepsValuesAcrossARestart)
{
    {
        OptionStore store(file());
        EXPECT_EQ(store.get("theme"), "");
        store.set("theme", "dark");
        store.set("access_token", "t");
        store.set("access_token", "");
        EXPECT_EQ(store.get("theme"), "dark");
    }
    OptionStore reopened(file());
    EXPECT_EQ(reopened.get("theme"), "dark");
    EXPECT_EQ(reopened.get("access_token"), "") << "the empty text removed the key";
    EXPECT_EQ(reopened.all().size(), 1u);
}

TEST_F(OptionStoreTest, WritesOwnerOnlyFilesAndLeavesNoTemporaries)
{
    OptionStore store(file());
    store.set("k", "v");
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    int entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(file().parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(OptionStoreTest, SetsAsideACorruptFileAndStartsEmpty)
{
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << "{not json";
    OptionStore store(file());
    EXPECT_TRUE(store.all().empty());
    EXPECT_TRUE(fs::exists(file().string() + ".corrupt")) << "the old file is kept for inspection";
    store.set("k", "v");
    EXPECT_EQ(OptionStore(file()).get("k"), "v");
}
