// The stand-in core's persistent option stores.

#include "OptionStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

#include <QTemporaryDir>

namespace fs = std::filesystem;
using quorvane::core::OptionStore;
using quorvane::core::StoreError;

namespace {

// Runs OptionStore over a JSON file in a fresh temporary folder and compares what a store answers
// with what reached the disk. Values go in through set or update, and a second store opened on the
// same file shows what was really saved. Some tests first plant broken or foreign content with
// writeText. Tests that depend on the time between two looks at the file pass in fakeClock, which
// moves only when a test adds to clock, so reads before and after the step tell memory from disk.
void writeText(const fs::path &file, const std::string &text)
{
    std::ofstream(file) << text;
}

std::string readText(const fs::path &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class OptionStoreTest : public ::testing::Test
{
protected:
    // The stores folder does not exist at first: a test that plants a file must create it, while a
    // store makes it on its first write.
    fs::path file() const { return fs::path(m_dir.path().toStdString()) / "stores" / "local.json"; }
    // The returned function reads the member at each call, so adding to clock reaches stores that
    // are already open.
    OptionStore::Clock fakeClock()
    {
        return [this] { return clock; };
    }

    std::chrono::steady_clock::time_point clock {std::chrono::hours(1)};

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
    // Only theme is left: setting access_token to the empty text removed the key itself, so it is
    // not listed with an empty value.
    EXPECT_EQ(reopened.all().size(), 1u);
}

TEST_F(OptionStoreTest, WritesOwnerOnlyFilesAndLeavesNoTemporaries)
{
    OptionStore store(file());
    store.set("k", "v");
    EXPECT_EQ(
        fs::status(file().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(file().parent_path())) {
        names.push_back(entry.path().filename().string());
        EXPECT_EQ(entry.status().permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write)
            << names.back();
    }
    // Directory iteration has no fixed order. A leftover temporary would show up as a third name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> {"local.json", "local.json.lock"}))
        << "the store and the lock both processes take, nothing else";
}

TEST_F(OptionStoreTest, CorruptFilesAreKeptAsNumberedBackupsAndTheFirstIsNeverReplaced)
{
    fs::create_directories(file().parent_path());
    auto backup
        = [&](int n) { return fs::path(file().string() + ".corrupt." + std::to_string(n)); };
    // Two rounds more than there are places. Were the limit 3, five rounds would leave broken 1,
    // broken 2 and broken 5, because rounds 3, 4 and 5 all use the last place.
    for (int round = 1; round <= OptionStore::kMaxCorruptBackups + 2; ++round) {
        SCOPED_TRACE(round);
        // Replaces the good file left by the previous round's set, so each new store meets a
        // corrupt one.
        writeText(file(), "{broken " + std::to_string(round));
        OptionStore store(file());
        EXPECT_TRUE(store.all().empty());
        EXPECT_NE(store.problem().find("kept as"), std::string::npos) << store.problem();
        store.set("k", "v");
        EXPECT_EQ(OptionStore(file()).get("k"), "v") << "the store starts afresh";
    }
    EXPECT_EQ(readText(backup(1)), "{broken 1") << "the first backup holds the user's settings";
    for (int n = 2; n < OptionStore::kMaxCorruptBackups; ++n)
        EXPECT_EQ(readText(backup(n)), "{broken " + std::to_string(n));
    EXPECT_EQ(readText(backup(OptionStore::kMaxCorruptBackups)),
        "{broken " + std::to_string(OptionStore::kMaxCorruptBackups + 2))
        << "the newest takes the last place";
    EXPECT_FALSE(fs::exists(backup(OptionStore::kMaxCorruptBackups + 1)));
}

TEST_F(OptionStoreTest, ValuesThatAreNotTextsAreKeptAndReadAsTheirJson)
{
    fs::create_directories(file().parent_path());
    writeText(file(), R"({"count": 3, "flags": {"a": true}, "list": [1, "x"], "name": "n"})");
    OptionStore store(file());
    EXPECT_EQ(store.get("count"), "3");
    EXPECT_EQ(store.get("flags"), R"({"a":true})");
    // Changing one key rewrites the file, and the others must keep their JSON types: count stays
    // the number 3 and does not become a text.
    store.set("name", "m");
    const auto written = nlohmann::json::parse(readText(file()));
    EXPECT_EQ(written["count"], 3);
    EXPECT_EQ(written["flags"], nlohmann::json({{"a", true}}));
    EXPECT_EQ(written["list"], nlohmann::json::array({1, "x"}));
    EXPECT_EQ(written["name"], "m");
}

TEST_F(OptionStoreTest, AStoreThatCannotBeWrittenFailsTheChangeAndKeepsWhatItKnew)
{
    // A file where the data folder should be: no folder, no lock, no write. (Permissions cannot
    // stop a test run as root; the store process tests cover those.)
    fs::create_directories(file().parent_path());
    writeText(file().parent_path() / "blocked", "");
    const fs::path blocked = file().parent_path() / "blocked" / "local.json";
    OptionStore store(blocked);
    EXPECT_THROW(store.set("theme", "dark"), StoreError);
    EXPECT_THROW(
        store.update("theme", [](const std::string &) { return std::string("x"); }), StoreError);
    EXPECT_EQ(store.get("theme"), "") << "a failed change changes nothing";
}

TEST_F(OptionStoreTest, AnUnreadableFileIsNeverTakenForAnEmptyOne)
{
    fs::create_directories(file()); // a folder where the file should be: it cannot be read
    OptionStore store(file(), fakeClock());
    EXPECT_NE(store.problem().find("cannot read"), std::string::npos) << store.problem();
    // A write now would replace content the store could not see, so it is refused until a read
    // succeeds.
    EXPECT_THROW(store.set("k", "v"), StoreError);
    EXPECT_TRUE(fs::is_directory(file())) << "left as it is";

    // Once it can be read again, the store takes it in.
    fs::remove(file());
    writeText(file(), R"({"k": "back"})");
    // A full interval makes the next get look at the file again, and the successful read also
    // clears the problem.
    clock += OptionStore::kRecheckEvery;
    EXPECT_EQ(store.get("k"), "back");
    EXPECT_EQ(store.problem(), "");
}

TEST_F(OptionStoreTest, AValueThatIsNotUtf8DoesNotStopLaterChangesReachingTheFile)
{
    {
        OptionStore store(file());
        // The literal is split because b is a hex digit and would otherwise join the escape. The
        // byte 0xff occurs in no valid UTF-8 text.
        store.set("bad",
            std::string("a\xff"
                        "b"));
        store.set("later", "kept");
    }
    OptionStore reopened(file());
    EXPECT_EQ(reopened.get("later"), "kept");
    EXPECT_FALSE(reopened.get("bad").empty()) << "kept with its bad byte replaced";
}

// Four threads add 1 twenty-five times each, which gives 100 only if no two updates start from the
// same old value. The first update sees the empty text and counts it as 0.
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

TEST_F(OptionStoreTest, SeesWhatAnotherProcessWroteAfterTheRecheckTime)
{
    // Two stores over one file stand for the main window's and the connection manager's.
    OptionStore main(file(), fakeClock());
    OptionStore connectionManager(file(), fakeClock());
    main.set("allow-remote-cm-modification", "Y");
    EXPECT_EQ(connectionManager.get("allow-remote-cm-modification"), "")
        << "reads answer from memory until it is time to look again";
    clock += OptionStore::kRecheckEvery;
    EXPECT_EQ(connectionManager.get("allow-remote-cm-modification"), "Y");

    connectionManager.set("hide_cm", "true");
    EXPECT_EQ(main.get("allow-remote-cm-modification"), "Y");
    clock += OptionStore::kRecheckEvery;
    EXPECT_EQ(main.get("hide_cm"), "true");
    main.set("allow-remote-cm-modification", "");
    clock += OptionStore::kRecheckEvery;
    // A removal travels like a value: the key is gone here too, and hide_cm, written by this
    // store, survived main's write.
    EXPECT_EQ(connectionManager.all(), (std::map<std::string, std::string> {{"hide_cm", "true"}}))
        << "each write kept the other's values";
}

TEST_F(OptionStoreTest, AWriteNeverLosesWhatAnotherStoreWroteMeanwhile)
{
    // The second store has not looked at the file since the first wrote: its write reads the
    // file again under the lock instead of writing what it remembers.
    OptionStore first(file(), fakeClock());
    OptionStore second(file(), fakeClock());
    // The clock stands still, so neither store rereads because of time; 20 and 20 keys make 40
    // only if each write builds on the file as it is.
    for (int i = 0; i < 20; ++i) {
        first.set("first-" + std::to_string(i), "1");
        second.set("second-" + std::to_string(i), "2");
    }
    EXPECT_EQ(OptionStore(file()).all().size(), 40u);
}
