// The stand-in's option stores: read-after-write, kept across a restart, owner-only files, and
// the signed-in account kept apart from everything else.

#include <fstream>
#include <functional>
#include <sstream>

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "StandinFixture.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

// Checks the option stores through their files as well as through the core's calls. The
// OptionStores cases write, read back, drop the core's memory with restartStores() and read again,
// so that the second answer has to come from disk. The BrokenStores cases prepare a damaged or
// unusable folder first and then point the core at it, expecting failed writes, untouched files
// and a text from mainGetError(). This helper returns a file's bytes as text, and the empty text
// if the file cannot be opened.
std::string contentOf(const fs::path &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class OptionStores : public StandinTest
{
};

TEST_F(OptionStores, EveryStoreReadsBackWhatWasWrittenAlsoAfterARestart)
{
    // One row per kind of option. Calls with and without a future are hidden behind the same write
    // and read functions, so one loop can put all of them through the same steps.
    struct Case {
        const char *name;
        const char *file;
        std::function<void(const QString &)> write;
        std::function<QString()> read;
    };
    // Waits for the call and rethrows its failure, so a write that fails ends the test here and
    // not at a puzzling comparison later.
    auto wait = [](QFuture<void> f) { testcore::resultOf(f); };
    const QString peer = u"123456789"_s;
    // The access token and the user record are written with the same call as the local option, yet
    // belong in account.json: the core chooses the file by key.
    const Case cases[] = {
        {"local option", "local.json",
            [&](const QString &v) { wait(mainOps().mainSetLocalOption(u"theme"_s, v)); },
            [&] { return mainOps().mainGetLocalOption(u"theme"_s); }},
        {"access token", "account.json",
            [&](const QString &v) { wait(mainOps().mainSetLocalOption(u"access_token"_s, v)); },
            [&] { return mainOps().mainGetLocalOption(u"access_token"_s); }},
        {"user record", "account.json",
            [&](const QString &v) { wait(mainOps().mainSetLocalOption(u"user_info"_s, v)); },
            [&] { return mainOps().mainGetLocalOption(u"user_info"_s); }},
        {"global option", "options.json",
            [&](const QString &v) { wait(mainOps().mainSetOption(u"approve-mode"_s, v)); },
            [&] { return testcore::resultOf(mainOps().mainGetOption(u"approve-mode"_s)); }},
        {"peer option", "peers.json",
            [&](const QString &v) { wait(mainOps().mainSetPeerOption(peer, u"alias"_s, v)); },
            [&] { return mainOps().mainGetPeerOptionSync(peer, u"alias"_s); }},
        {"peer UI option", "peers.json",
            [&](const QString &v) {
                // The Sync call returns no future, so there is nothing to wait for.
                mainOps().mainSetPeerUiOptionSync(peer, u"wm_RemoteDesktop"_s, v);
            },
            [&] { return mainOps().mainGetPeerUiOptionSync(peer, u"wm_RemoteDesktop"_s); }},
        {"local UI option", "local_ui.json",
            [&](const QString &v) { wait(generalOps().setLocalUiOption(u"wm_Main"_s, v)); },
            [&] { return generalOps().getLocalUiOption(u"wm_Main"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Holds for later rows too, even where they share a file with an earlier one, because each
        // row uses a key of its own.
        EXPECT_EQ(c.read(), QString()) << "never set reads as not set";
        c.write(u"dark"_s);
        EXPECT_EQ(c.read(), u"dark"_s);
        restartStores();
        EXPECT_EQ(c.read(), u"dark"_s) << "kept across a restart";
        // Masked with perms::all, the mode must be exactly 0600: reading and writing for the
        // owner, nothing for group or others.
        EXPECT_EQ(fs::status(dataFile(c.file)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
        c.write(QString());
        // Without this restart the empty answer could come from memory while the old "dark" was
        // still in the file.
        restartStores();
        EXPECT_EQ(c.read(), QString()) << "the empty text unsets, also on disk";
    }
}

TEST_F(OptionStores, PeersKeepTheirOptionsApart)
{
    // The same key "alias" is used for two peers, a peer's UI options and the local options, so a
    // store that mixed up its scopes would return a neighbour's value.
    testcore::resultOf(mainOps().mainSetPeerOption(u"111"_s, u"alias"_s, u"Office"_s));
    testcore::resultOf(mainOps().mainSetPeerOption(u"222"_s, u"alias"_s, u"Home"_s));
    mainOps().mainSetPeerUiOptionSync(u"111"_s, u"alias"_s, u"frame"_s);
    EXPECT_EQ(mainOps().mainGetPeerOptionSync(u"111"_s, u"alias"_s), u"Office"_s);
    EXPECT_EQ(mainOps().mainGetPeerOptionSync(u"222"_s, u"alias"_s), u"Home"_s);
    EXPECT_EQ(mainOps().mainGetPeerUiOptionSync(u"111"_s, u"alias"_s), u"frame"_s)
        << "UI options are a store of their own";
    EXPECT_EQ(mainOps().mainGetLocalOption(u"alias"_s), QString());
}

TEST_F(OptionStores, TheAccountNeverSitsInTheOtherFiles)
{
    testcore::resultOf(mainOps().mainSetLocalOption(u"theme"_s, u"light"_s));
    testcore::resultOf(mainOps().mainSetLocalOption(u"access_token"_s, u"secret-token-1"_s));
    testcore::resultOf(mainOps().mainSetLocalOption(u"user_info"_s, uR"({"name":"ann"})"_s));
    // The token is part of the text handed over for both caches, so the core itself has to keep it
    // out of what it writes.
    testcore::resultOf(
        mainOps().mainSaveAb(uR"({"access_token":"secret-token-1","ab_entries":[]})"_s));
    testcore::resultOf(
        mainOps().mainSaveGroup(uR"({"access_token":"secret-token-1","peers":[]})"_s));

    for (const char *file : {"local.json", "ab_cache.json", "group_cache.json"}) {
        SCOPED_TRACE(file);
        const std::string text = contentOf(dataFile(file));
        // A missing file reads as empty text, in which no token is found either. This check keeps
        // the two searches below from passing without a file.
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("secret-token-1"), std::string::npos);
        EXPECT_EQ(text.find("ann"), std::string::npos);
        EXPECT_EQ(fs::status(dataFile(file)).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(OptionStores, OptionsTheBuildFixesKeepTheirValue)
{
    // One setting covers both kinds: allow-ask-for-note is accessed as a local option,
    // stop-service as a global one.
    control().config({{"fixed-options", R"({"allow-ask-for-note":"N","stop-service":"Y"})"}});
    EXPECT_TRUE(mainOps().mainIsOptionFixed(u"allow-ask-for-note"_s));
    EXPECT_FALSE(mainOps().mainIsOptionFixed(u"theme"_s));

    // Writing a fixed option is no error, since resultOf() would throw; the written "Y" simply
    // does not show, and reading still gives "N".
    testcore::resultOf(mainOps().mainSetLocalOption(u"allow-ask-for-note"_s, u"Y"_s));
    EXPECT_EQ(mainOps().mainGetLocalOption(u"allow-ask-for-note"_s), u"N"_s);
    testcore::resultOf(mainOps().mainSetOption(u"stop-service"_s, u"N"_s));
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetOption(u"stop-service"_s)), u"Y"_s);
}

TEST_F(OptionStores, UserDefaultAndBuildInOptionsComeFromTheirSettings)
{
    EXPECT_EQ(mainOps().mainGetUserDefaultOption(u"show_monitors_toolbar"_s), QString());
    EXPECT_EQ(mainOps().mainGetBuildinOption(u"main-window-always-on-top"_s), QString());
    control().config({{"user-default-options", R"({"show_monitors_toolbar":"Y"})"},
        {"buildin-options", R"({"hide-elevate-button-in-accept-window":"Y"})"}});
    EXPECT_EQ(mainOps().mainGetUserDefaultOption(u"show_monitors_toolbar"_s), u"Y"_s);
    EXPECT_EQ(mainOps().mainGetUserDefaultOption(u"reverse_mouse_wheel"_s), QString());
    EXPECT_EQ(mainOps().mainGetBuildinOption(u"hide-elevate-button-in-accept-window"_s), u"Y"_s);

    // The broken text also displaces the valid setting before it: the "Y" read a moment ago must
    // not survive as a leftover.
    control().config({{"buildin-options", "not json"}});
    EXPECT_EQ(mainOps().mainGetBuildinOption(u"hide-elevate-button-in-accept-window"_s), QString())
        << "a setting that does not parse counts as no options";
}

// Stores that cannot be read or written: the calls fail, the files stay, the main window's error
// text says why.
class BrokenStores : public StandinTest
{
protected:
    /// Moves the stores into a folder of the case's own.
    void useDataDir(const fs::path &dir)
    {
        // The same control command as in restartStores(), so besides changing the path it drops
        // what the core has loaded. Files must therefore be in place before this call.
        control().request({{"cmd", "dataDir"}, {"path", dir.string()}});
    }
    QString mainError() { return testcore::resultOf(mainOps().mainGetError()); }

    // Separate from the fixture's folder, so a case can damage it freely. The SetUp() of the next
    // case points the core at a fresh folder again.
    QTemporaryDir dir;
};

TEST_F(BrokenStores, AWriteThatCannotReachItsFileFailsTheCall)
{
    // An ordinary file stands where a parent folder is needed, so creating "core" below it fails
    // whatever rights the test runs with; a mode-based block would not stop root.
    std::ofstream(fs::path(dir.path().toStdString()) / "not-a-folder") << "";
    useDataDir(fs::path(dir.path().toStdString()) / "not-a-folder" / "core");
    // Covers calls that report failure through their future and one that throws directly.
    const std::pair<const char *, std::function<void()>> writes[] = {
        {"local option",
            [&] { testcore::resultOf(mainOps().mainSetLocalOption(u"theme"_s, u"dark"_s)); }},
        {"global option",
            [&] { testcore::resultOf(mainOps().mainSetOption(u"stop-service"_s, u"Y"_s)); }},
        {"peer UI option (sync)",
            [&] { mainOps().mainSetPeerUiOptionSync(u"123"_s, u"wm_RemoteDesktop"_s, u"f"_s); }},
        {"local UI option",
            [&] { testcore::resultOf(generalOps().setLocalUiOption(u"wm_Main"_s, u"f"_s)); }},
    };
    for (const auto &[what, write] : writes) {
        SCOPED_TRACE(what);
        EXPECT_THROW(write(), CoreCallError) << "a write that did not happen is no success";
    }
    // The refused value must not linger in memory either: reading "dark" here would suggest that
    // it had been saved.
    EXPECT_EQ(mainOps().mainGetLocalOption(u"theme"_s), QString());
    EXPECT_FALSE(mainError().isEmpty()) << "the data folder's problem is shown";
}

TEST_F(BrokenStores, AnUnreadableStoreIsShownAndNeverReplaced)
{
    const fs::path folder = dir.path().toStdString();
    // A folder of that name exists but cannot be read as a file, which is a different case from a
    // missing store that may simply be created.
    fs::create_directories(folder / "local.json"); // cannot be read as a file
    useDataDir(folder);
    EXPECT_EQ(mainOps().mainGetLocalOption(u"theme"_s), QString()) << "reads answer not set";
    EXPECT_THROW(
        testcore::resultOf(mainOps().mainSetLocalOption(u"theme"_s, u"dark"_s)), CoreCallError);
    // A store that could not be read may still hold the user's data, so the failed write must not
    // have put a new file in its place.
    EXPECT_TRUE(fs::is_directory(folder / "local.json")) << "left as it is";
    const QString error = mainError();
    EXPECT_TRUE(error.contains(u"local.json"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"not saved"_s)) << error.toStdString();
}

TEST_F(BrokenStores, AnUnreadableIdentityNeverMintsANewId)
{
    const fs::path folder = dir.path().toStdString();
    fs::create_directories(folder / "identity.json");
    useDataDir(folder);
    // Unlike options, an unreadable identity is not answered as "not set": that would lead to a
    // new id being made, and this installation would no longer be known by its old one.
    EXPECT_THROW(testcore::resultOf(mainOps().mainGetMyId()), CoreCallError);
    EXPECT_THROW(testcore::resultOf(mainOps().mainGetUuid()), CoreCallError);
    EXPECT_TRUE(fs::is_directory(folder / "identity.json"));
}

TEST_F(BrokenStores, ACorruptStoreIsSetAsideAndTheMainWindowSaysSo)
{
    const fs::path folder = dir.path().toStdString();
    fs::create_directories(folder);
    // The closing brace is missing, so the JSON does not parse. The stream is a temporary that
    // closes at the end of the statement, which puts the text on disk before the core looks at it.
    std::ofstream(folder / "options.json") << "{\"stop-service\": \"Y\"";
    useDataDir(folder);
    // This read makes the core load the store and set it aside, so it has to come before the two
    // checks below.
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetOption(u"stop-service"_s)), QString());
    // The copy holds the original bytes, so the user can still recover the settings by hand.
    EXPECT_EQ(contentOf(folder / "options.json.corrupt.1"), "{\"stop-service\": \"Y\"");
    EXPECT_TRUE(mainError().contains(u"options.json.corrupt.1"_s)) << mainError().toStdString();
}

TEST_F(BrokenStores, ANewDataFolderIsPrivateAndAnExistingOneKeepsItsMode)
{
    const fs::path base = dir.path().toStdString();
    // Two levels are missing, and the write that follows has to create both, each with mode 0700.
    useDataDir(base / "new" / "core");
    testcore::resultOf(mainOps().mainSetLocalOption(u"theme"_s, u"dark"_s));
    for (const fs::path &made : {base / "new", base / "new" / "core"})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;

    // Open to others on purpose (a shared folder, as /tmp is), read-only so that writes fail,
    // or reached through a link: the folder is the user's, and so is its mode.
    const struct {
        const char *name;
        fs::perms mode;
        bool throughLink;
    } cases[] = {
        {"open", fs::perms(0755), false},
        {"shared", fs::perms(01777), false},
        {"read-only", fs::perms(0500), false},
        {"linked", fs::perms(0755), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = base / c.name;
        fs::create_directories(folder);
        // Set explicitly, because the mode that create_directories() gives depends on the umask.
        fs::permissions(folder, c.mode);
        const fs::path used = c.throughLink ? base / (std::string(c.name) + "-link") : folder;
        if (c.throughLink)
            fs::create_directory_symlink(folder, used);
        useDataDir(used);
        // The read makes the core open the folder, so the mode is compared after the core has used
        // it.
        EXPECT_EQ(mainOps().mainGetLocalOption(u"theme"_s), QString());
        // perms::all covers 0777 without the sticky bit, so that bit is added to the mask;
        // otherwise 01777 would be compared as 0777. The status is taken from the real folder,
        // also in the linked case.
        EXPECT_EQ(
            fs::status(folder).permissions() & (fs::perms::all | fs::perms::sticky_bit), c.mode);
        EXPECT_EQ(mainError(), QString()) << "a warning in the log, not a failure";
        // Gives the owner full rights back, so that QTemporaryDir can clear the read-only folder
        // away at the end.
        fs::permissions(folder, fs::perms::owner_all);
    }
}
