// The address books and groups against the tests' account server in this process: a personal
// book of 1k, 10k and 50k peers pulled page by page over each way (direct, and through the core,
// whose 100 ms poll per page is the floor), its cache written, and its peer list published; the
// groups of 5000 users and 10000 devices; an import of 5000 recent sessions into a legacy book of
// 5000. Ends with one line a case:
//   address_book peers=<n> pages=<n> way=<direct|core> pull_ms=<x> cache_ms=<x> publish_ms=<x>
//   group_pull users=5000 devices=10000 ms=<x>
//   recent_sync book=5000 recent=5000 ms=<x>

#include <chrono>
#include <cstdio>
#include <map>

#include <QJsonDocument>
#include <QJsonObject>

#include "BenchCore.h"
#include "FakeAccountServer.h"
#include "binding/PlatformFFI.h"
#include "common/Clock.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/Peers.h"
#include "models/accounts/UserModel.h"
#include "models/window/ModelContext.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Sums while the benchmark loop runs, divided by the number of runs before they are stored in the
// map below.
struct BookFigures {
    double pullMs = 0;
    double cacheMs = 0;
    double publishMs = 0;
};
/// By peer count and way.
std::map<std::pair<int, std::string>, BookFigures> s_bookFigures;
// Unlike the book figures, these two keep the last iteration rather than a mean, and stay -1 when
// their benchmark is filtered out or ends early.
double s_groupMs = -1;
double s_recentMs = -1;

double millisecondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// Turns the event loop instead of blocking on the future, so that answers delivered through the
// loop can arrive. The limit is ten minutes, because the large books take many polls through the
// core; false means it ran out.
template <class T> bool finish(const QFuture<T> &future, int timeoutMs = 600'000)
{
    return waitUntil([&] { return future.isFinished(); }, timeoutMs);
}

// The index is zero-based and the ids start at one: index 0 gives id "1", user "user1" and host
// "host-1". BM_RecentSync builds its overlapping ids by the same rule.
QByteArray peerItem(qint64 i)
{
    const QByteArray n = QByteArray::number(i + 1);
    return R"({"id":")" + n + R"(","username":"user)" + n + R"(","hostname":"host-)" + n
        + R"(","platform":"Windows","alias":"","tags":["work"],"hash":"h)" + n + R"("})";
}

/// A logged-in window's account models over the server, on the way `direct` names.
class AccountWindow
{
public:
    AccountWindow(FakeAccountServer &server, bool direct)
        : m_facts(PlatformFacts::create())
        , m_context([]() -> CoreSymbolSource & { return *BenchCore::instance().library; }, *m_facts,
              Clock::system(), {})
    {
        // The core is one per process, so each new window overwrites the address left by the
        // previous case. This comes before the models exist, so that their first requests go to
        // this server.
        BenchCore::instance().control(
            {{"cmd", "config"}, {"values", {{"api-server", server.url().toStdString()}}}});
        finish(m_context.initPlatform(u"main"_s));
        finish(m_context.options().setLocalOption(u"access_token"_s, u"bench-token"_s));
        // The option asks for requests through the core, so its value is the inverse of `direct`.
        finish(m_context.options().setLocalOption(
            u"enable-ui-http-on-core"_s, direct ? u"N"_s : u"Y"_s));
        // Must be routed before the refresh at the end of this constructor, which asks for the
        // user.
        server.route(
            "POST", "/api/currentUser", {FakeAccountServer::Answer(200, R"({"name":"ann"})")});
        // Owned by m_owner through the QObject parent; the public pointers only refer to the
        // models.
        ab = new AbModel(m_context, &m_owner);
        groups = new GroupModel(m_context, &m_owner);
        user = new UserModel(m_context, &m_owner);
        finish(user->refreshCurrentUser()); // the first pulls, as at start-up
    }

    ModelContext &context() { return m_context; }

    AbModel *ab;
    GroupModel *groups;
    UserModel *user;

private:
    // Declared before the context, which is built on a reference to it and so has to be destroyed
    // first.
    std::unique_ptr<PlatformFacts> m_facts;
    ModelContext m_context;
    // Last on purpose: members are destroyed in reverse order, so the models parented here go
    // before the context they use.
    QObject m_owner;
};

// Call it before making an AccountWindow, whose constructor already sends the first requests. With
// zero peers it gives an empty book, for cases that measure something else.
void serveBook(FakeAccountServer &server, qint64 peers)
{
    // The guid returned here is the last part of the tags path routed below; the two must stay the
    // same.
    server.route("POST", "/api/ab/personal", {FakeAccountServer::Answer(200, R"({"guid":"gp"})")});
    server.route("POST", "/api/ab/settings", {FakeAccountServer::Answer(200, "{}")});
    server.route("POST", "/api/ab/shared/profiles", {FakeAccountServer::Answer(404)});
    server.routePages("POST", "/api/ab/peers", peers, peerItem);
    server.route("POST", "/api/ab/tags/gp",
        {FakeAccountServer::Answer(200, R"([{"name":"work","color":4280391411}])")});
    server.route("GET", "/api/device-group/accessible", {FakeAccountServer::Answer(200, "{}")});
}

// Times three steps one after another: the pull, the cache write and the publishing of the peer
// list. Server set-up and login stay outside the clock, since only the manually set time is
// reported.
void BM_AddressBook(benchmark::State &state)
{
    const auto peers = int(state.range(0));
    // The second argument is called "core" in the benchmark's name, so 0 means direct and 1
    // through the core.
    const bool direct = state.range(1) == 0;
    FakeAccountServer server;
    serveBook(server, peers);
    AccountWindow window(server, direct);
    BookFigures figures;
    int runs = 0;
    for (auto _ : state) {
        const SteadyClock::time_point start = SteadyClock::now();
        const QFuture<void> pulled = window.ab->pullAb(ForcePullAb::current);
        finish(pulled);
        const double pullMs = millisecondsSince(start);
        // Checked before anything is added to the sums; a failed pull returns here and leaves no
        // entry, hence no summary line, for this case.
        if (window.ab->current().peers().size() != peers || !window.ab->current().initialized()) {
            std::fprintf(stderr, "book \"%s\": %d peers, error \"%s\", list error \"%s\"\n",
                qPrintable(window.ab->currentName()), int(window.ab->current().peers().size()),
                qPrintable(window.ab->current().pullError()),
                qPrintable(window.ab->listPullError()));
            state.SkipWithError("the book did not arrive");
            return;
        }
        const SteadyClock::time_point cached = SteadyClock::now();
        finish(window.ab->saveCache());
        const double cacheMs = millisecondsSince(cached);
        bool published = false;
        QObject::connect(&window.ab->peersModel(), &Peers::changed, &window.context(),
            [&published] { published = true; });
        const SteadyClock::time_point shown = SteadyClock::now();
        window.ab->refreshTab();
        waitUntil([&] { return published; });
        const double publishMs = millisecondsSince(shown);
        // The library takes seconds: 120, 5 and 3 ms are handed over as 0.128.
        state.SetIterationTime((pullMs + cacheMs + publishMs) / 1000);
        figures.pullMs += pullMs;
        figures.cacheMs += cacheMs;
        figures.publishMs += publishMs;
        ++runs;
    }
    if (runs == 0)
        return;
    figures.pullMs /= runs;
    figures.cacheMs /= runs;
    figures.publishMs /= runs;
    // Repeating a case replaces its entry. The map orders by peer count, then by way, so "core" is
    // printed before "direct".
    s_bookFigures[{peers, direct ? "direct" : "core"}] = figures;
    state.counters["pull_ms"] = figures.pullMs;
}
BENCHMARK(BM_AddressBook)
    ->ArgNames({"peers", "core"})
    ->Args({1'000, 0})
    ->Args({10'000, 0})
    ->Args({50'000, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Through the core each page waits for its 100 ms poll: one run is enough to see it.
BENCHMARK(BM_AddressBook)
    ->ArgNames({"peers", "core"})
    ->Args({1'000, 1})
    ->Args({10'000, 1})
    ->Args({50'000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Pulls users and devices together as one figure, on the direct way so that the core's poll does
// not enter into it.
void BM_GroupPull(benchmark::State &state)
{
    FakeAccountServer server;
    // An empty book: the window's address-book requests get their answers without adding peers to
    // load.
    serveBook(server, 0);
    server.routePages("GET", "/api/users", 5000, [](qint64 i) -> QByteArray {
        return R"({"name":"user)" + QByteArray::number(i) + R"(","display_name":"U"})";
    });
    server.routePages("GET", "/api/peers", 10000, [](qint64 i) -> QByteArray {
        return R"({"id":")" + QByteArray::number(i)
            + R"(","user_name":"ann","device_group_name":"g","info":{"os":"linux / x"}})";
    });
    AccountWindow window(server, true);
    for (auto _ : state) {
        const SteadyClock::time_point start = SteadyClock::now();
        finish(window.groups->pull());
        const double ms = millisecondsSince(start);
        // Both lists must be complete; a pull that brought only one of them would give a time that
        // looks too good.
        if (window.groups->peers().size() != 10000 || window.groups->users().size() != 5000) {
            state.SkipWithError("the groups did not arrive");
            return;
        }
        state.SetIterationTime(ms / 1000);
        s_groupMs = ms;
    }
}
BENCHMARK(BM_GroupPull)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// Measures merging recent sessions into a book that is already full, including sending the result
// to the server.
void BM_RecentSync(benchmark::State &state)
{
    FakeAccountServer server;
    // No personal book is offered, which leads the model to the legacy book served whole by GET
    // /api/ab.
    server.route("POST", "/api/ab/personal", {FakeAccountServer::Answer(404)});
    QByteArray data = R"({"tags":[],"peers":[)";
    for (int i = 0; i < 5000; ++i)
        data += (i ? "," : "") + peerItem(i);
    data += "]}";
    // The legacy answer carries the book as JSON text inside a string field, so the book is built
    // as text first and then escaped by the outer document.
    const QByteArray body = QJsonDocument(QJsonObject {{u"data"_s, QString::fromUtf8(data)}})
                                .toJson(QJsonDocument::Compact);
    server.route("GET", "/api/ab", {FakeAccountServer::Answer(200, body)});
    // Accepts the upload without changing what the GET above answers, so every pull brings back
    // the same 5000 peers.
    server.route("POST", "/api/ab", {FakeAccountServer::Answer(200, "")});
    AccountWindow window(server, true);
    // Half of them known with a new host name, half new.
    QList<Peer> recent;
    // Gives ids 2501 to 7500. The book holds 1 to 5000, so 2501 to 5000 are already known and 5001
    // to 7500 are new.
    for (int i = 2500; i < 7500; ++i) {
        Peer peer;
        peer.id = QString::number(i + 1);
        peer.hostname = u"moved-"_s + peer.id;
        recent.append(peer);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Resets the book to its 5000 peers; otherwise the second iteration would find all the
        // recent ones already imported.
        finish(window.ab->pullAb(ForcePullAb::current));
        state.ResumeTiming();
        const SteadyClock::time_point start = SteadyClock::now();
        finish(window.ab->current().syncFromRecent(recent));
        const double ms = millisecondsSince(start);
        // 5000 in the book plus 2500 new ones. Known peers must be merged by id; appending them
        // all would give 10000.
        if (window.ab->current().peers().size() != 7500) {
            state.SkipWithError("the import did not land");
            return;
        }
        state.SetIterationTime(ms / 1000);
        s_recentMs = ms;
    }
}
BENCHMARK(BM_RecentSync)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

// The reporter is not used, because the split into pull, cache and publish exists only in this
// file's own figures.
int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &) {
        for (const auto &[which, figures] : s_bookFigures) {
            const auto &[peers, way] = which;
            // Pages are computed, not counted, at 100 peers each and rounded up: 1000 peers give
            // 10 pages, 1001 would give 11.
            std::printf("address_book peers=%d pages=%d way=%s pull_ms=%.1f cache_ms=%.1f "
                        "publish_ms=%.1f\n",
                peers, (peers + 99) / 100, way.c_str(), figures.pullMs, figures.cacheMs,
                figures.publishMs);
        }
        std::printf("group_pull users=5000 devices=10000 ms=%.1f\n", s_groupMs);
        std::printf("recent_sync book=5000 recent=5000 ms=%.1f\n", s_recentMs);
    });
}
