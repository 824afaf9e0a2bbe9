// The stand-in core's persistent option stores.

#include "OptionStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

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

TEST_F(OptionStoreTest, AValueThatIsNotUtf8DoesNotStopLaterChangesReachingTheFile)
{
    {
        OptionStore store(file());
        store.set("bad", std::string("a\xff" "b"));
        store.set("later", "kept");
    }
    OptionStore reopened(file());
    EXPECT_EQ(reopened.get("later"), "kept");
    EXPECT_FALSE(reopened.get("bad").empty()) << "kept with its bad byte replaced";
}

TEST_F(OptionStoreTest, UpdatesReadAndWriteOneValueAtomically)
{
    OptionStore store(file());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store] {
            for (int i = 0; i < 25; ++i) {
                store.update("count", [](const std::string &current) {
                    return std::to_string((current.empty() ? 0 : std::stoi(current)) + 1);
                });
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(store.get("count"), "100");
    EXPECT_EQ(OptionStore(file()).get("count"), "100");
}

TEST_F(OptionStoreTest, SeesWhatAnotherProcessWrote)
{
    // Two stores over one file stand for the main window's and the connection manager's.
    OptionStore main(file());
    OptionStore connectionManager(file());
    main.set("allow-remote-cm-modification", "Y");
    EXPECT_EQ(connectionManager.get("allow-remote-cm-modification"), "Y");
    connectionManager.set("hide_cm", "true");
    EXPECT_EQ(main.get("hide_cm"), "true");
    EXPECT_EQ(main.get("allow-remote-cm-modification"), "Y") << "a write keeps the other's values";
    main.set("allow-remote-cm-modification", "");
    EXPECT_EQ(connectionManager.all().size(), 1u);
}
