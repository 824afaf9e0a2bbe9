// The main family's answers that arrive as app-wide events, and the recent-session list.

#include "AppEventRecorder.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;

// Checks which windows an application-wide answer reaches, and how remembered sessions show up in
// the peer calls. Each test opens its recorders before the call it checks, since a recorder keeps
// only what arrives after its stream has opened. That an event did not come is shown by order: a
// later event is awaited on the same stream before the earlier one is declared missing.
class AppWideEvents : public StandinTest
{
};

TEST_F(AppWideEvents, TheThemeReachesEveryWindowButTheMainOne)
{
    AppEventRecorder main(generalOps(), u"main"_s);
    AppEventRecorder remote(generalOps(), u"remote,3"_s);
    AppEventRecorder cm(generalOps(), u"cm"_s);

    testcore::resultOf(mainOps().mainChangeTheme(u"dark"_s));
    EXPECT_EQ(remote.waitFor("theme")["dark"], "dark");
    EXPECT_EQ(cm.waitFor("theme")["dark"], "dark");
    testcore::resultOf(
        mainOps().mainGetSoftwareUpdateUrl()); // a later event, to know the first is past
    main.waitFor("check_software_update_finish");
    EXPECT_TRUE(main.named("theme").empty()) << "the main window changed its theme itself";
}

TEST_F(AppWideEvents, TheSoftwareUpdateAnswerReachesTheMainWindowOnly)
{
    AppEventRecorder main(generalOps(), u"main"_s);
    AppEventRecorder cm(generalOps(), u"cm"_s);
    control().config({{"software-update-url", "https://example.org/velthar-2.0"}});

    testcore::resultOf(mainOps().mainGetSoftwareUpdateUrl());
    EXPECT_EQ(
        main.waitFor("check_software_update_finish")["url"], "https://example.org/velthar-2.0");
    // The theme serves as the later event for cm: once it has arrived, an update answer sent
    // before it would already be recorded.
    testcore::resultOf(mainOps().mainChangeTheme(u"light"_s));
    cm.waitFor("theme");
    EXPECT_TRUE(cm.named("check_software_update_finish").empty());
}

TEST_F(AppWideEvents, RecentSessionsFeedThePeerListsAndThePeerRecord)
{
    AppEventRecorder main(generalOps(), u"main"_s);
    const nlohmann::json office
        = {{"hostname", "office-pc"}, {"username", "ann"}, {"platform", "Linux"}};
    // The order of these two requests matters: 222222222 is remembered last, so it must lead both
    // the peers and the ids of the list below.
    control().request({{"cmd", "rememberPeer"}, {"id", "111111111"}, {"info", office}});
    control().request(
        {{"cmd", "rememberPeer"}, {"id", "222222222"}, {"info", {{"hostname", "lab"}}}});

    const auto record
        = nlohmann::json::parse(mainOps().mainGetPeerSync(u"111111111"_s).toStdString());
    EXPECT_EQ(record["info"]["hostname"], "office-pc");
    EXPECT_TRUE(record["port_forwards"].is_array());
    const auto unknown = nlohmann::json::parse(mainOps().mainGetPeerSync(u"999"_s).toStdString());
    EXPECT_EQ(unknown["info"]["hostname"], "") << "a peer never reached has an empty record";

    testcore::resultOf(mainOps().mainLoadRecentPeers());
    const auto loaded = main.waitFor("load_recent_peers");
    // The peers field is JSON text inside the event and needs a second parse. If the field is
    // missing, the text "null" parses to a value of size 0, so the size check fails instead of the
    // parser throwing.
    const auto peers = nlohmann::json::parse(loaded.value("peers", "null"));
    ASSERT_EQ(peers.size(), 2u);
    EXPECT_EQ(peers[0]["id"], "222222222") << "most recent first";
    EXPECT_EQ(peers[1]["username"], "ann");
    EXPECT_EQ(loaded["ids"], "222222222,111111111");

    auto stored = [&] {
        return nlohmann::json::parse(
            testcore::resultOf(mainOps().mainGetNewStoredPeers()).toStdString());
    };
    // Every use of stored() makes a new call. The first takes both peers and the second finds none
    // left, so these two checks cannot be swapped or merged.
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored(), nlohmann::json::array()) << "each new peer is reported once";

    // The filter is itself JSON text, an array of peer ids. An empty array selects all peers, and
    // text that is not an array ends in an error.
    auto forAb = [&](const char *filter) {
        return nlohmann::json::parse(
            testcore::resultOf(mainOps().mainLoadRecentPeersForAb(QString::fromLatin1(filter)))
                .toStdString());
    };
    EXPECT_EQ(forAb("[]").size(), 2u) << "the first sync asks for all";
    ASSERT_EQ(forAb(R"(["111111111"])").size(), 1u);
    EXPECT_EQ(forAb(R"(["111111111"])")[0]["hostname"], "office-pc");
    EXPECT_TRUE(testcore::errorOf(mainOps().mainLoadRecentPeersForAb(u"not a list"_s)));
}
