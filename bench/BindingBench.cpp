// Round trips through the binding against the stand-in core, and the throughput of messages
// posted to one port. Ends with the line
//   binding sync_us=<x> async_us=<x> posted_per_s=<n>

#include <cstdio>

#include <QThread>

#include "BenchCore.h"

using namespace Qt::StringLiterals;

namespace {

/// An option read: answered from the core's memory on the calling thread.
void BM_SyncCall(benchmark::State &state)
{
    QuorvaneImpl &core = BenchCore::instance().core;
    for (auto _ : state)
        benchmark::DoNotOptimize(core.getLocalUiOption(u"wm_Main"_s));
}
BENCHMARK(BM_SyncCall);

/// A synchronous call whose handler reads no store (a setting of the core's): the cost of the
/// call itself, encoding, the core's runtime, reading and handing back its answer.
void BM_SyncCallWithoutStore(benchmark::State &state)
{
    QuorvaneImpl &core = BenchCore::instance().core;
    for (auto _ : state)
        benchmark::DoNotOptimize(core.getDoubleClickTime());
}
BENCHMARK(BM_SyncCallWithoutStore);

/// An option read through the asynchronous entry: the core answers it on the calling thread
/// while its worker is idle; the answer still comes through the post function and the loop.
void BM_AsyncCall(benchmark::State &state)
{
    QuorvaneImpl &core = BenchCore::instance().core;
    for (auto _ : state) {
        QFuture<QString> answer = core.mainGetOption(u"key"_s);
        if (!waitUntil([&] { return answer.isFinished(); })) {
            state.SkipWithError("the core did not answer");
            break;
        }
        benchmark::DoNotOptimize(answer.result());
    }
}
BENCHMARK(BM_AsyncCall)->UseRealTime();

/// An asynchronous call that the core carries out on its worker thread: a wake-up there and
/// one back.
void BM_AsyncCallOnWorker(benchmark::State &state)
{
    QuorvaneImpl &core = BenchCore::instance().core;
    for (auto _ : state) {
        QFuture<void> answer = core.mainCheckConnectStatus();
        if (!waitUntil([&] { return answer.isFinished(); })) {
            state.SkipWithError("the core did not answer");
            break;
        }
    }
}
BENCHMARK(BM_AsyncCallOnWorker)->UseRealTime();

/// Messages a core thread posts to one stream port, as fast as it can, until the window's
/// thread has taken them all; wall-clock time.
void BM_PostedMessagesOnOnePort(benchmark::State &state)
{
    const int batch = int(state.range(0));
    BenchCore &f = BenchCore::instance();
    auto stream = f.core.startGlobalEventStream(u"bench"_s);
    int64_t received = 0;
    stream->listen([&received](const QString &) { ++received; });
    // The core registers the stream on its worker after listen() returned: post the warm-up
    // message until it is taken.
    const nlohmann::json warmUp
        = {{"cmd", "emit"}, {"appType", "bench"}, {"text", R"({"name":"warm-up"})"}};
    const QDeadlineTimer registered(10000);
    while (f.control(warmUp).value("delivered", 0) == 0 && !registered.hasExpired())
        QThread::usleep(100);
    if (!waitUntil([&] { return received == 1; })) {
        state.SkipWithError("the stream never opened");
        return;
    }
    received = 0;
    const nlohmann::json burst = {{"cmd", "emit"}, {"appType", "bench"}, {"count", batch},
        {"fromWorker", true}, {"text", R"({"name":"bench","payload":"0123456789abcdef"})"}};
    for (auto _ : state) {
        const int64_t target = received + batch;
        f.control(burst);
        if (!waitUntil([&] { return received >= target; })) {
            state.SkipWithError("messages were lost");
            break;
        }
    }
    state.SetItemsProcessed(received);
    stream->cancel();
}
BENCHMARK(BM_PostedMessagesOnOnePort)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &runs) {
        std::printf("binding sync_us=%.3f async_us=%.3f posted_per_s=%.0f\n",
            runs.microseconds("BM_SyncCall"), runs.microseconds("BM_AsyncCall"),
            runs.counter("BM_PostedMessagesOnOnePort/1000", "items_per_second"));
    });
}
