// The address books against the local account server: legacy and current interfaces, paging,
// broken answers, the cache, imports of recent sessions and stored password hashes.

#include <zlib.h>

#include <QFile>

#include "AccountModelsTest.h"
#include "LogCapture.h"
#include "binding/PlatformFFI.h"
#include "common/TextColors.h"
#include "models/accounts/AccountAnswers.h"
#include "models/accounts/Peers.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = FakeAccountServer::Answer;

namespace {

/// A legacy "/api/ab" answer holding `data` as its JSON text.
QByteArray legacyAnswer(const QByteArray &data)
{
    // The inner JSON is stored as a string value, so a reader has to parse twice: first the
    // envelope, then the text under "data".
    return QJsonDocument(QJsonObject {{u"data"_s, QString::fromUtf8(data)}}).toJson();
}

/// `plain` packed as a gzip stream.
QByteArray gzipped(const QByteArray &plain)
{
    z_stream stream {};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own zlib
    // wrapper, which is what a "Content-Encoding: gzip" answer must carry.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst-case size for the settings chosen above, so it has to come
    // after deflateInit2(). With that much room a single deflate() call with Z_FINISH can write
    // the whole stream.
    QByteArray packed(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    // zlib declares its input pointer as non-const but does not write through it, hence the
    // const_cast.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case and left uninitialized, so it is cut to the bytes
    // really written. Otherwise garbage would follow the gzip trailer.
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return packed;
}

} // namespace

class AbModelTest : public AccountModelsTest
{
protected:
    // The result of book() is dereferenced unchecked, so a test must have pulled or loaded the
    // personal book before it calls this.
    BaseAb &personal() { return *ab().book(u"My address book"_s); }
    // A file that cannot be opened reads as an empty string, so this can be polled before the
    // first save. Comparing two results proves something only once the text is known not to be
    // empty.
    QString cacheFile()
    {
        QFile file(dataDir() + u"/ab_cache.json"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    LogCapture m_log;
};

// The 404 on "/api/ab/personal" is what selects the legacy interface; the whole book then comes
// from one GET of "/api/ab". In that answer "tag_colors" is JSON text inside the JSON text of
// "data", so it is parsed a level deeper still.
TEST_F(AbModelTest, AServerWithoutThePersonalBookIsInLegacyMode)
{
    server.route("POST", "/api/ab/personal", {Answer(404)});
    server.route("GET", "/api/ab",
        {Answer(200,
            legacyAnswer(R"({"tags":["red","work"],"tag_colors":"{\"red\":4294901760}",)"
                         R"("peers":[{"id":"1","hash":"h","alias":"one"}]})"))});
    logIn();
    EXPECT_EQ(bookNames(), QStringList {u"Legacy address book"_s});
    EXPECT_EQ(ab().currentName(), u"Legacy address book"_s);
    EXPECT_TRUE(ab().legacyMode());
    EXPECT_TRUE(ab().listPullError().isEmpty());
    // These two paths belong to the current interface. No request to them shows that the model
    // stops probing after the 404.
    EXPECT_TRUE(server.requestsTo("/api/ab/settings").isEmpty());
    EXPECT_TRUE(server.requestsTo("/api/ab/shared/profiles").isEmpty());
    const FakeAccountServer::Request pulled = server.requestsTo("/api/ab").first();
    EXPECT_EQ(pulled.header("accept-encoding"), "gzip");
    EXPECT_EQ(pulled.header("authorization"), "Bearer tok-1");
    const BaseAb &book = ab().current();
    EXPECT_TRUE(book.initialized());
    EXPECT_EQ(peerIds(book), QStringList {u"1"_s});
    EXPECT_EQ(book.peers().first().hash, u"h"_s);
    // A tag without a colour gets its own, avoiding the ones in use.
    EXPECT_EQ(book.tagColors().value(u"red"_s), 4294901760);
    // "work" has no entry in "tag_colors", so the expected colour is computed with the same
    // function, passing red as the one colour already taken.
    EXPECT_EQ(
        QRgb(book.tagColors().value(u"work"_s)), str2color2(u"work"_s, {QRgb(4294901760)}).rgba());
}

// Each round logs in to get a known book of two peers, then forces a second pull that receives the
// answer under test.
TEST_F(AbModelTest, LegacyAnswersAndWhatTheyDoToAPulledBook)
{
    const QByteArray first = legacyAnswer(R"({"peers":[{"id":"1"},{"id":"2"}]})");
    struct Case {
        const char *what;
        Answer answer;
        QStringList peers;
        bool initialized;
        bool error;
    };
    // The peers and flags are those expected after the second pull. "null" empties the book while
    // an empty body leaves it alone, yet both count as neither initialized nor failed. In the
    // failing rows the two old peers stay and an error is set.
    const Case cases[] = {
        {"\"null\" in any case: the server has no book", Answer(200, "NuLL"), {}, false, false},
        {"empty: nothing changes", Answer(200, ""), {u"1"_s, u"2"_s}, false, false},
        {"data from a 500 is not applied", Answer(500, legacyAnswer(R"({"peers":[]})")),
            {u"1"_s, u"2"_s}, false, true},
        {"an error", Answer(200, R"({"error":"quota"})"), {u"1"_s, u"2"_s}, false, true},
        {"data that is no JSON", Answer(200, R"({"data":"{broken"})"), {u"1"_s, u"2"_s}, false,
            true},
        {"a peer of the wrong shape", Answer(200, legacyAnswer(R"({"peers":[{"id":7}]})")),
            {u"1"_s, u"2"_s}, false, true},
        {"a new book", Answer(200, legacyAnswer(R"({"peers":[{"id":"3"}]})")), {u"3"_s}, true,
            false},
    };
    server.route("POST", "/api/ab/personal", {Answer(404)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The answers are handed out in order: the login takes the first and the forced pull the
        // second. Setting the route again in each round starts that order afresh.
        server.route("GET", "/api/ab", {Answer(200, first), c.answer});
        logIn();
        // Without the two peers in place, "nothing changes" could not be told from "nothing was
        // ever loaded".
        ASSERT_EQ(peerIds(ab().current()).size(), 2);
        resultOf(ab().pullAb(ForcePullAb::current));
        EXPECT_EQ(peerIds(ab().current()), c.peers);
        EXPECT_EQ(ab().current().initialized(), c.initialized);
        EXPECT_EQ(!ab().current().pullError().isEmpty(), c.error)
            << ab().current().pullError().toStdString();
    }
}

TEST_F(AbModelTest, APersonalBookAloneWhenTheServerOffersNoSharedBooks)
{
    servePersonalBook("gp", 3);
    // These routes must be set after servePersonalBook(), which itself routes "/api/ab/settings"
    // with a good answer that the 404 has to replace.
    server.route("POST", "/api/ab/settings", {Answer(404)});
    server.route("POST", "/api/ab/shared/profiles", {Answer(404)});
    logIn();
    EXPECT_EQ(bookNames(), QStringList {u"My address book"_s});
    EXPECT_FALSE(ab().legacyMode());
    EXPECT_EQ(ab().personalGuid(), u"gp"_s);
    // A 404 for the shared books means the server has none to offer, so it does not count as a
    // failed list.
    EXPECT_TRUE(ab().listPullError().isEmpty());
    EXPECT_EQ(peerIds(personal()), (QStringList {u"p1"_s, u"p2"_s, u"p3"_s}));
    const FakeAccountServer::Request peers = server.requestsTo("/api/ab/peers").first();
    // The book's guid and the paging travel in the query even though this is a POST; the body is
    // empty and its length is still stated.
    EXPECT_EQ(peers.query, "current=1&pageSize=100&ab=gp");
    EXPECT_EQ(peers.header("content-length"), "0");
}

TEST_F(AbModelTest, ListsArePagedByTheirTotal)
{
    struct Case {
        qint64 total;
        QStringList pages;
    };
    // With 100 items to a page the page count is the total divided by 100, rounded up, but at
    // least one: 0 and 100 need one page, 101 needs two and 250 needs three.
    const Case cases[] = {
        {0, {u"1"_s}}, {100, {u"1"_s}}, {101, {u"1"_s, u"2"_s}}, {250, {u"1"_s, u"2"_s, u"3"_s}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        servePersonalBook("gp", c.total);
        server.routePages("POST", "/api/ab/shared/profiles", c.total, [](qint64 i) -> QByteArray {
            return R"({"guid":"s)" + QByteArray::number(i) + R"(","name":"shared )"
                + QByteArray::number(i) + R"(","rule":1})";
        });
        // The same server and models serve all the rounds, so the log is emptied first; otherwise
        // pagesAsked() would also return the pages of the rounds before.
        server.clearLog();
        logIn();
        EXPECT_EQ(pagesAsked("/api/ab/peers"), c.pages);
        EXPECT_EQ(pagesAsked("/api/ab/shared/profiles"), c.pages);
        EXPECT_EQ(personal().peers().size(), c.total);
        // The extra one is the personal book, which is listed ahead of the shared ones. With a
        // total of 0 it is the sole book.
        EXPECT_EQ(ab().books().size(), c.total + 1);
        EXPECT_EQ(bookNames().first(), u"My address book"_s);
    }
}

TEST_F(AbModelTest, TheSamePeerTwiceKeepsItsFirstPlaceWithTheLaterContent)
{
    servePersonalBook("gp", 0);
    // A handler is used here because the two pages must differ. Page 1 announces 150 items, which
    // makes two pages. Page 2 claims a total of 0 and repeats "a" with another alias.
    server.route("POST", "/api/ab/peers", [](const FakeAccountServer::Request &request) {
        if (request.queryItem(u"current"_s) == u"1"_s)
            return Answer(200, R"({"total":150,"data":[{"id":"a","alias":"old"},{"id":"b"}]})");
        return Answer(200, R"({"total":0,"data":[{"id":"c"},{"id":"a","alias":"new"}]})");
    });
    logIn();
    // "a" was seen first on page 1, so it stays ahead of "b" and "c", although its content now
    // comes from page 2.
    EXPECT_EQ(peerIds(personal()), (QStringList {u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(personal().peers().first().alias, u"new"_s);
    EXPECT_EQ(pagesAsked("/api/ab/peers"), (QStringList {u"1"_s, u"2"_s})) << "the first total";
}

TEST_F(AbModelTest, ABrokenPullKeepsTheBookAndTheCache)
{
    struct Case {
        const char *what;
        QByteArray path;
        Answer answer;
        const char *error;
    };
    // Each row replaces one route after a good login. The last column is a fragment looked for in
    // the pull error, so the wording around it may change. The last row breaks the tags rather
    // than the peers, which still fails the pull of the book as a whole.
    const Case cases[] = {
        {"no total", "/api/ab/peers", Answer(200, R"({"data":[{"id":"x"}]})"), "no \"total\""},
        {"an absurd total", "/api/ab/peers", Answer(200, R"({"total":1000000000000,"data":[]})"),
            "out of range"},
        {"a page that is no JSON", "/api/ab/peers", Answer(502, "Bad gateway"),
            "HTTP 502, Bad gateway"},
        {"an element that is no object", "/api/ab/peers", Answer(200, R"({"total":1,"data":[1]})"),
            "not an object"},
        {"a short list", "/api/ab/peers", Answer(200, R"({"total":500,"data":[]})"), "empty"},
        {"a tag without colour", "/api/ab/tags/gp", Answer(200, R"([{"name":"t"}])"), "color"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This also puts back the good peers and tags routes that the previous round replaced, so
        // each login starts from a working server.
        servePersonalBook("gp", 2);
        logIn();
        ASSERT_TRUE(personal().initialized());
        // The text is taken before the broken pull and checked to hold "p2". Without that check
        // two empty strings would compare equal below and prove nothing.
        const QString cached = cacheFile();
        ASSERT_TRUE(cached.contains("\"p2\""_L1));
        server.route("POST", c.path, {c.answer});
        resultOf(ab().pullAb(ForcePullAb::current));
        // The book is marked as not initialized although its peers are still shown, so the flag
        // tells whether the last pull worked, not whether there is content.
        EXPECT_FALSE(personal().initialized());
        EXPECT_EQ(peerIds(personal()), (QStringList {u"p1"_s, u"p2"_s})) << "nothing lost";
        EXPECT_TRUE(personal().pullError().contains(QLatin1StringView(c.error)))
            << personal().pullError().toStdString();
        EXPECT_EQ(cacheFile(), cached);
    }
}

TEST_F(AbModelTest, AFailedPageOfSharedBooksKeepsTheKnownOnesAndSavesNoCache)
{
    servePersonalBook("gp", 1);
    server.routePages("POST", "/api/ab/shared/profiles", 2, [](qint64 i) -> QByteArray {
        return R"({"guid":"s)" + QByteArray::number(i) + R"(","name":"team )"
            + QByteArray::number(i) + R"(","rule":2})";
    });
    logIn();
    ASSERT_EQ(bookNames(), (QStringList {u"My address book"_s, u"team 0"_s, u"team 1"_s}));
    control().request({{"cmd", "clearHttp"}});
    // The login above may have saved already, so the count is taken here and compared after the
    // failed pull.
    const size_t saves = control().calls("main_save_ab").size();
    server.route("POST", "/api/ab/shared/profiles", {Answer(500, R"({"error":"busy"})")});
    // The list has to be pulled as well, since the 500 is on the request for the shared books.
    resultOf(ab().pullAb(ForcePullAb::listAndCurrent));
    EXPECT_EQ(bookNames(), (QStringList {u"My address book"_s, u"team 0"_s, u"team 1"_s}));
    EXPECT_TRUE(ab().listPullError().endsWith(u"busy"_s)) << ab().listPullError().toStdString();
    EXPECT_EQ(control().calls("main_save_ab").size(), saves);
}

TEST_F(AbModelTest, A401OnTheBookListLogsOut)
{
    server.route("POST", "/api/ab/personal", {Answer(401, R"({"error":"Invalid token"})")});
    // logIn() would not do here: it asserts the user's name afterwards, and this pull ends with
    // the user logged out.
    logInAndPull();
    // The log-out is waited for, since it need not be finished when the refresh returns.
    settleUntil([&] { return !user().isLogin(); });
    EXPECT_TRUE(window().options().localOption(u"access_token"_s).isEmpty());
    EXPECT_TRUE(ab().books().isEmpty());
}

TEST_F(AbModelTest, TheCacheComesBackAfterARestartUnderTheSameTokenOnly)
{
    servePersonalBook("gp", 3);
    logIn();
    // The file is waited for because the restart below must find a complete cache, including the
    // last peer.
    settleUntil([&] { return cacheFile().contains("\"p3\""_L1); });
    EXPECT_FALSE(cacheFile().contains("tok-1"_L1)) << "the token's digest only";
    EXPECT_FALSE(cacheFile().contains("\"hash\""_L1)) << "no password hash in a cache";

    // The new models have nothing in memory and do not log in, so whatever they show comes from
    // the file. The stored token is still "tok-1", the one the cache was saved under.
    restart();
    resultOf(ab().loadCache());
    EXPECT_EQ(bookNames(), QStringList {u"My address book"_s});
    EXPECT_EQ(ab().currentName(), QString()) << "none chosen before the list is pulled";
    EXPECT_EQ(peerIds(personal()), (QStringList {u"p1"_s, u"p2"_s, u"p3"_s}));
    // Cached peers can be shown, but the book does not count as initialized until a pull from the
    // server succeeds.
    EXPECT_FALSE(personal().initialized());
    EXPECT_TRUE(control().calls("main_clear_ab").empty()) << "loading keeps the stored copy";

    // The cache file stays as it was and the token alone changes, so the empty result below comes
    // from the token not matching.
    setOption(u"access_token"_s, u"tok-2"_s);
    restart();
    resultOf(ab().loadCache());
    EXPECT_TRUE(ab().books().isEmpty()) << "another sign-in's cache is ignored";
}

TEST_F(AbModelTest, TheLastChosenBookIsCurrentAfterTheCacheAndTheList)
{
    servePersonalBook("gp", 1);
    server.routePages("POST", "/api/ab/shared/profiles", 1,
        [](qint64) -> QByteArray { return QByteArray(R"({"guid":"s","name":"team","rule":3})"); });
    // This replaces the peers route of servePersonalBook(), so both books are answered with the
    // same single peer. The tags are routed by guid, so the shared book "s" needs a route of its
    // own.
    server.routePages("POST", "/api/ab/peers", 1,
        [](qint64) -> QByteArray { return QByteArray(R"({"id":"only"})"); });
    server.route("POST", "/api/ab/tags/s", {Answer(200, "[]")});
    // The remembered name has to be stored before the login, because the current book is chosen
    // when the list arrives.
    setUiOption(u"current-ab-name"_s, u"team"_s);
    logIn();
    EXPECT_EQ(ab().currentName(), u"team"_s);
    EXPECT_TRUE(ab().current().initialized());
    EXPECT_TRUE(personal().initialized()) << "the personal book is pulled as well";
    restart();
    resultOf(ab().loadCache());
    EXPECT_EQ(ab().currentName(), u"team"_s);
    // A name that no book has falls back to the personal book instead of leaving none chosen.
    resultOf(ab().setCurrentName(u"gone"_s));
    EXPECT_EQ(ab().currentName(), u"My address book"_s);
}

TEST_F(AbModelTest, ActionAnswers)
{
    struct Case {
        int status;
        QByteArray body;
        QString error;
    };
    // Success means a 200 with an empty body. Any other body of a 200 is returned as the error
    // text, even "{}". A text under "error" wins over the status, while a null there is not taken
    // as a message and the raw body is returned.
    const Case cases[] = {
        {200, "", QString()},
        {200, "{}", u"{}"_s},
        {500, "", u"HTTP 500"_s},
        {500, R"({"error":"denied"})", u"denied"_s},
        {404, "not here", u"HTTP 404, not here"_s},
        {200, R"({"error":null})", uR"({"error":null})"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        HttpResponse response;
        response.statusCode = c.status;
        response.body = c.body;
        EXPECT_EQ(actionError(response), c.error);
    }
}

TEST_F(AbModelTest, ALegacyMergeKeepsTheOwnAliasAndTakesTheRest)
{
    struct Case {
        Peer recent;
        Peer book;
        Peer merged;
    };
    // The id is the same for all, since a merge joins two records of one peer. The arguments are
    // hash, username, hostname and alias, in that order.
    const auto peer = [](const char *hash, const char *user, const char *host, const char *alias) {
        Peer p;
        p.id = u"1"_s;
        p.hash = QString::fromUtf8(hash);
        p.username = QString::fromUtf8(user);
        p.hostname = QString::fromUtf8(host);
        p.alias = QString::fromUtf8(alias);
        return p;
    };
    // In the first row the recent session wins everything but the alias, so "a1" stays. In the
    // second its empty fields overwrite nothing, and its alias "a2" fills the one the book lacks.
    const Case cases[] = {
        {peer("h2", "u2", "m2", "a2"), peer("h1", "u1", "m1", "a1"), peer("h2", "u2", "m2", "a1")},
        {peer("", "", "", "a2"), peer("h1", "u1", "m1", ""), peer("h1", "u1", "m1", "a2")},
    };
    for (const Case &c : cases) {
        // merge() changes its second argument in place and the table is const, so it works on a
        // copy.
        Peer book = c.book;
        LegacyAb::merge(c.recent, book);
        EXPECT_EQ(book, c.merged);
    }
}

TEST_F(AbModelTest, RecentSessionsReachThePersonalBookAndARefusalIsRetried)
{
    // The role and the sync option are set before logIn(), which creates the models on first use;
    // the sync timer depends on the role at that moment.
    window().setDesktopType(DesktopType::main);
    setOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s);
    servePersonalBook("gp", 2);
    QList<Answer> updates {Answer(500, R"({"error":"busy"})"), Answer(200, "")};
    server.route("PUT", "/api/ab/peer/update/gp", updates);
    logIn();
    control().request({{"cmd", "rememberPeer"}, {"id", "p1"},
        {"info", {{"hostname", "desk"}, {"username", "bob"}, {"platform", "Linux"}}}});
    settleUntil([&] { return server.requestsTo("/api/ab/peer/update/gp").size() >= 1; });
    const FakeAccountServer::Request first = server.requestsTo("/api/ab/peer/update/gp").first();
    EXPECT_EQ(first.method, "PUT");
    // The body is compared as text, so the key order counts as well. It carries the session's
    // fields and the id, without an alias or hash.
    EXPECT_EQ(first.body, R"({"username":"bob","hostname":"desk","platform":"Linux","id":"p1"})");
    // "h1" is the host name the server gives for p1, so the refused "desk" must not remain in the
    // book. The list is tested for being empty first, because first() needs an element.
    settleUntil([&] {
        return !personal().peers().isEmpty() && personal().peers().first().hostname == u"h1"_s;
    });
    // The next import sends it again, and then it is kept.
    settleUntil([&] { return server.requestsTo("/api/ab/peer/update/gp").size() >= 2; });
    EXPECT_EQ(server.requestsTo("/api/ab/peer/update/gp").last().body, first.body);
    settleUntil([&] { return personal().peers().first().hostname == u"desk"_s; });
}

TEST_F(AbModelTest, APasswordHashGoesToThePersonalBookOnly)
{
    servePersonalBook("gp", 1);
    server.route("PUT", "/api/ab/peer/update/gp", {Answer(200, "")});
    logIn();
    EXPECT_TRUE(resultOf(ab().changePersonalHashPassword(u"p1"_s, u"secret-hash"_s)));
    ASSERT_EQ(server.requestsTo("/api/ab/peer/update/gp").size(), 1);
    EXPECT_EQ(server.requestsTo("/api/ab/peer/update/gp").first().body,
        R"({"id":"p1","hash":"secret-hash"})");
    // An unknown peer counts as success but sends nothing, so the request count below stays at 1.
    EXPECT_TRUE(resultOf(ab().changePersonalHashPassword(u"unknown"_s, u"x"_s)))
        << "a peer not in the book: nothing to store";
    EXPECT_EQ(server.requestsTo("/api/ab/peer/update/gp").size(), 1);

    // The count is taken before the reset, so the single extra save has to cover the reset and the
    // call after it together. Without a personal book that call returns false and still saves.
    const size_t saves = control().calls("main_save_ab").size();
    resultOf(user().reset(true));
    EXPECT_FALSE(resultOf(ab().changePersonalHashPassword(u"p1"_s, u"x"_s)));
    EXPECT_EQ(control().calls("main_save_ab").size(), saves + 1) << "saved in every case";
}

TEST_F(AbModelTest, ACompressedLegacyBookArrivesOnBothWays)
{
    Answer packed(200, gzipped(legacyAnswer(R"({"peers":[{"id":"zipped"}]})")));
    packed.headers = {{"Content-Encoding", "gzip"}};
    server.route("POST", "/api/ab/personal", {Answer(404)});
    server.route("GET", "/api/ab", {packed});
    // The same packed answer is fetched with HTTP on the core switched off and then on; both ways
    // have to unpack it before the JSON is read.
    for (const QString &onCore : {u"N"_s, u"Y"_s}) {
        SCOPED_TRACE(onCore.toStdString());
        setHttpOnCore(onCore);
        logIn();
        EXPECT_EQ(peerIds(ab().current()), QStringList {u"zipped"_s});
        EXPECT_TRUE(ab().current().initialized()) << ab().current().pullError().toStdString();
    }
}

TEST_F(AbModelTest, AnImportIntoTheLegacyBookPushesItWholeAndARefusalUndoesIt)
{
    window().setDesktopType(DesktopType::main);
    setOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s);
    server.route("POST", "/api/ab/personal", {Answer(404)});
    server.route("GET", "/api/ab",
        {Answer(200, legacyAnswer(R"({"peers":[{"id":"1","alias":"mine","hash":"h1"}]})"))});
    server.route("POST", "/api/ab", {Answer(500, R"({"error":"full"})"), Answer(200, "")});
    // Both sessions are remembered before the login, so the first import finds them. "1" is in the
    // served book and gets merged; "2" is not and gets added.
    control().request({{"cmd", "rememberPeer"}, {"id", "1"}, {"info", {{"hostname", "desk"}}}});
    control().request({{"cmd", "rememberPeer"}, {"id", "2"}, {"info", {{"hostname", "lab"}}}});
    logIn();
    settleUntil([&] { return server.requestsTo("/api/ab").size() >= 2; }); // GET, then a push
    // A push has the same shape as a legacy answer, with the book as JSON text under "data", so it
    // is unpacked in two steps.
    const QJsonObject pushed
        = QJsonDocument::fromJson(server.requestsTo("/api/ab").last().body).object();
    const QJsonObject data
        = QJsonDocument::fromJson(pushed.value(u"data"_s).toString().toUtf8()).object();
    const QJsonArray peers = data.value(u"peers"_s).toArray();
    ASSERT_EQ(peers.size(), 2);
    EXPECT_EQ(peers.at(0).toObject().value(u"hostname"_s), u"desk"_s);
    EXPECT_EQ(peers.at(0).toObject().value(u"alias"_s), u"mine"_s) << "its own alias stays";
    EXPECT_EQ(peers.at(0).toObject().value(u"hash"_s), u"h1"_s) << "the book keeps its hash";
    EXPECT_EQ(peers.at(1).toObject().value(u"id"_s), u"2"_s);
    // Refused: the book is as the server has it until the next import is taken.
    settleUntil([&] { return server.requestsTo("/api/ab").size() >= 3; });
    // The server's own answer holds just peer "1", so two peers in the book mean that the second
    // push was accepted and its content kept.
    settleUntil([&] { return ab().current().peers().size() == 2; });
    EXPECT_EQ(ab().current().peers().first().hostname, u"desk"_s);
}

TEST_F(AbModelTest, ThePeerListLetsGoOfTheBooksThatAreGone)
{
    servePersonalBook("gp", 2);
    logIn();
    ASSERT_EQ(ab().peersModel().peers().size(), 2);
    resultOf(user().reset(true));
    EXPECT_TRUE(ab().peersModel().peers().isEmpty());
    // Objects given to deleteLater() are freed when their DeferredDelete event is handled. Sending
    // those events here makes sure the books are destroyed before the online message arrives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the books are gone
    // The message names p1, a peer of the removed book, so a list that still held on to that book
    // would go looking for it there.
    const QJsonObject online {{u"name"_s, u"callback_query_onlines"_s}, {u"onlines"_s, u"p1"_s}};
    testcore::resultOf(window().platformFFI().tryHandle(online)); // touches no freed book
    EXPECT_TRUE(ab().peersModel().peers().isEmpty());
}
