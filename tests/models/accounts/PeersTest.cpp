// Peer records in their three JSON forms, and the peer lists: reloads by their event, online
// notices, the per-window handler registry and lists over a model's own peers.

#include "models/accounts/Peers.h"

#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QSignalSpy>

#include "ModelTest.h"
#include "binding/PlatformFFI.h"
#include "models/accounts/AccountRecords.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/OrderedJson.h"

using namespace Qt::StringLiterals;

namespace {

// Writes peer records to JSON and reads them back, then feeds lists of them through a window's
// event handling. The record tests need no window; the list tests open one, send events shaped
// like the core's and look at the peers, the last event and the change signals. Events are matched
// to a list by its load event's name, so a list has to exist before its event is delivered. The
// last tests let a model own the peers, with the list working on them in place.
Peer fullPeer()
{
    Peer peer;
    peer.id = u"111222333"_s;
    peer.hash = u"h4sh"_s;
    peer.password = u"pw"_s;
    peer.username = u"joe"_s;
    peer.hostname = u"desk"_s;
    peer.platform = u"Linux"_s;
    peer.alias = u"Büro"_s;
    peer.tags = QJsonArray {u"work"_s, u"home"_s};
    peer.forceAlwaysRelay = true;
    peer.rdpPort = u"3389"_s;
    peer.rdpUsername = u"admin"_s;
    peer.loginName = u"ann"_s;
    peer.deviceGroupName = u"Office"_s;
    peer.note = u"n"_s;
    peer.sameServer = false;
    return peer;
}

// Goes through JSON text, so a record is read as it would be from storage and not from the values
// in memory.
Peer readBack(const nlohmann::ordered_json &json)
{
    return Peer::fromJson(QJsonDocument::fromJson(orderedJsonText(json).toUtf8()).object());
}

// The records are written without their online flag, so a loaded list cannot itself say who is
// online.
QString peersText(const QList<Peer> &peers)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Peer &peer : peers)
        list.push_back(peer.toJson());
    return orderedJsonText(list);
}

Peer withId(const char *id)
{
    Peer peer;
    peer.id = QString::fromLatin1(id);
    return peer;
}

// Gives one id for each online entry, so an id listed twice appears twice.
QStringList onlineIds(const Peers &list)
{
    QStringList ids;
    for (const Peer &peer : list.peers()) {
        if (peer.online)
            ids.append(peer.id);
    }
    return ids;
}

} // namespace

TEST(PeerRecord, EachFormWritesItsKeysInOrderAndReadsBack)
{
    Peer online = fullPeer();
    online.online = true;
    EXPECT_EQ(orderedJsonText(online.toJson()),
        uR"({"id":"111222333","hash":"h4sh","password":"pw","username":"joe","hostname":"desk",)"
        uR"("platform":"Linux","alias":"Büro","tags":["work","home"],"forceAlwaysRelay":"true",)"
        uR"("rdpPort":"3389","rdpUsername":"admin","loginName":"ann","device_group_name":"Office",)"
        uR"("note":"n","same_server":false})"_s)
        << "the online flag is never written";
    EXPECT_EQ(readBack(online.toJson()), fullPeer());

    // The hash is written only when asked for, as the check after this one shows; the password,
    // login name and note are left out of this form.
    EXPECT_EQ(orderedJsonText(fullPeer().toCustomJson(false)),
        uR"({"id":"111222333","username":"joe","hostname":"desk","platform":"Linux","alias":"Büro",)"
        uR"("tags":["work","home"]})"_s);
    EXPECT_EQ(readBack(fullPeer().toCustomJson(true)).hash, u"h4sh"_s);

    // This form drops the alias, hash and tags, and reading it back must leave them empty instead
    // of failing on the missing keys.
    const Peer grouped = readBack(fullPeer().toGroupCacheJson());
    EXPECT_EQ(orderedJsonText(fullPeer().toGroupCacheJson()),
        uR"({"id":"111222333","username":"joe","hostname":"desk","platform":"Linux",)"
        uR"("loginName":"ann","device_group_name":"Office"})"_s);
    EXPECT_EQ(grouped.loginName, u"ann"_s);
    EXPECT_EQ(grouped.deviceGroupName, u"Office"_s);
    EXPECT_TRUE(grouped.alias.isEmpty());
    EXPECT_TRUE(grouped.hash.isEmpty());
    EXPECT_TRUE(grouped.tags.isEmpty());
    EXPECT_EQ(grouped.sameServer, std::nullopt);

    // A false relay flag and an unset server flag must come back as they were; an unset flag is
    // not the same as false.
    Peer plain = fullPeer();
    plain.forceAlwaysRelay = false;
    plain.sameServer.reset();
    EXPECT_EQ(readBack(plain.toJson()), plain);
}

TEST(PeerRecord, ReadsItsFieldsByTheirRules)
{
    const auto read = [](const char *json) {
        return Peer::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
    };
    EXPECT_FALSE(read(R"({"forceAlwaysRelay":true})").forceAlwaysRelay) << "only the text counts";
    EXPECT_TRUE(read(R"({"forceAlwaysRelay":"true"})").forceAlwaysRelay);
    EXPECT_TRUE(read(R"({"note":5})").note.isEmpty()) << "a note of another type reads empty";
    EXPECT_TRUE(read(R"({"id":null,"tags":null})").tags.isEmpty());
    // Unlike the note, these fields refuse a value of the wrong type, even a number where a port
    // is expected as text.
    for (const char *bad : {R"({"hostname":5})", R"({"tags":"work"})", R"({"same_server":"yes"})",
             R"({"id":{}})", R"({"rdpPort":3389})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(read(bad), JsonFormatError);
    }
}

class PeersTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_window = &openedContext();
    }

    /// Delivers an app-wide event the way the core's stream does.
    void deliver(const QJsonObject &event)
    {
        // Handling ends asynchronously, so a test may look at the lists only once the future has
        // finished.
        const QFuture<bool> handled = m_window->platformFFI().tryHandle(event);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled.isFinished(); }));
    }
    void load(const QString &event, const QList<Peer> &peers, const char *ids = nullptr)
    {
        // The peers travel as a JSON text inside the event, not as a nested array.
        QJsonObject json {{u"name"_s, event}, {u"peers"_s, peersText(peers)}};
        // Without ids the key is missing altogether, which differs from an empty text in the
        // event.
        if (ids)
            json.insert(u"ids"_s, QString::fromLatin1(ids));
        deliver(json);
    }
    // Both arguments are ids joined by commas; an empty text stands for no ids.
    void onlines(const char *online, const char *offline)
    {
        deliver(
            {{u"name"_s, u"callback_query_onlines"_s}, {u"onlines"_s, QString::fromLatin1(online)},
                {u"offlines"_s, QString::fromLatin1(offline)}});
    }

    ModelContext *m_window = nullptr;
};

TEST_F(PeersTest, AReloadKeepsWhoWasOnlineAndNotifiesEveryChange)
{
    Peers recent(*m_window, u"load_recent_peers"_s, u"recent peer"_s, nullptr);
    QSignalSpy changed(&recent, &Peers::changed);
    load(u"load_recent_peers"_s, {withId("a"), withId("b"), withId("b")}, "a,b");
    EXPECT_EQ(recent.peers().size(), 3);
    // These come from the event's own id list and not from the three entries, which hold b twice.
    EXPECT_EQ(recent.ids(), (QStringList {u"a"_s, u"b"_s}));
    EXPECT_EQ(changed.size(), 1);

    onlines("b,x", "");
    EXPECT_EQ(onlineIds(recent), (QStringList {u"b"_s, u"b"_s})) << "both entries of b";
    EXPECT_EQ(recent.lastEvent(), Peers::UpdateEvent::online);
    EXPECT_EQ(changed.size(), 2);
    // b is online already, a is offline already and x is not in the list, so no flag changes.
    onlines("b", "a,x");
    EXPECT_EQ(changed.size(), 2) << "nothing changed, nobody told";

    load(u"load_recent_peers"_s, {withId("c"), withId("b")});
    EXPECT_EQ(onlineIds(recent), QStringList {u"b"_s}) << "b stays online, c starts offline";
    EXPECT_EQ(recent.lastEvent(), Peers::UpdateEvent::load);
    // The event carried no ids, so those of the first load are gone.
    EXPECT_TRUE(recent.ids().isEmpty());

    deliver({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, u""_s}});
    EXPECT_TRUE(recent.peers().isEmpty());
    load(u"load_recent_peers"_s, {withId("a")});
    deliver({{u"name"_s, u"load_recent_peers"_s}, {u"peers"_s, uR"([{"id":"a","hostname":1}])"_s}});
    EXPECT_TRUE(recent.peers().isEmpty()) << "a malformed list empties, it does not keep";
    // Four loads and the online notice make five, the malformed list is the sixth; the notice
    // without effect adds none.
    EXPECT_EQ(changed.size(), 6);
}

TEST_F(PeersTest, TheFirstListOfANameKeepsTheEventsOfItsWindow)
{
    // Both lists ask for the same event name in one window, and construction order decides: the
    // second gets nothing while the first exists.
    Peers first(*m_window, u"load_fav_peers"_s, u"fav peer"_s, nullptr);
    Peers second(*m_window, u"load_fav_peers"_s, u"fav peer"_s, nullptr);
    Peers lan(*m_window, u"load_lan_peers"_s, u"discovered peer"_s, nullptr);
    load(u"load_fav_peers"_s, {withId("a")});
    EXPECT_EQ(first.peers().size(), 1);
    EXPECT_TRUE(second.peers().isEmpty());
    EXPECT_TRUE(lan.peers().isEmpty());

    // Another window has its own registry.
    ModelContext &other = openedContext();
    Peers elsewhere(other, u"load_fav_peers"_s, u"fav peer"_s, nullptr);
    const QFuture<bool> handled = other.platformFFI().tryHandle(
        {{u"name"_s, u"load_fav_peers"_s}, {u"peers"_s, peersText({withId("z")})}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.isFinished(); }));
    EXPECT_EQ(elsewhere.peers().size(), 1);
}

TEST_F(PeersTest, AListOverAModelsPeersSetsTheirOnlineFlags)
{
    // Declared before the list, which reaches it through the returned pointer, so that it outlives
    // the list.
    QList<Peer> owned {withId("a"), withId("b")};
    Peers group(
        *m_window, u"load_group_peers"_s, u"group peer"_s, nullptr, [&owned] { return &owned; });
    load(u"load_group_peers"_s, {withId("ignored")});
    EXPECT_EQ(group.peers().size(), 2) << "the model's peers, not the event's";
    onlines("a", "");
    EXPECT_TRUE(owned[0].online) << "set on the model's own peer";

    owned = {withId("a"), withId("c")}; // the model pulled again
    // The event's own peers do not matter; it only makes the list look at the model again. The new
    // a starts offline and has to take over the flag of the old one.
    load(u"load_group_peers"_s, {});
    EXPECT_EQ(onlineIds(group), QStringList {u"a"_s});
}

TEST_F(PeersTest, TheGroupModelsPeersFormTheGroupList)
{
    GroupModel groups(*m_window, nullptr);
    const nlohmann::ordered_json cache = {{"access_token", "tok"},
        {"peers", {withId("p1").toGroupCacheJson(), withId("p2").toGroupCacheJson()}}};
    // The cache is taken only if its token equals the stored one, so this has to be set before
    // loading.
    testcore::resultOf(m_window->options().setLocalOption(u"access_token"_s, u"tok"_s));
    control().script("main_load_group", {{"value", cache.dump()}});
    QSignalSpy changed(&groups.peersModel(), &Peers::changed);
    testcore::resultOf(groups.loadCache());
    // The peer list follows the model through an event, so its change may come after the load has
    // finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 1; }));
    EXPECT_EQ(groups.peersModel().peers().size(), 2);
    onlines("p2", "");
    // The notice went to the list, yet the flag shows on the model's second peer: both work on the
    // same records.
    EXPECT_TRUE(groups.peers()[1].online);
}
