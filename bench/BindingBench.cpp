// Round trips through the binding against the stand-in core, and the throughput of messages
// posted to one port.

#include "BenchCore.h"

using namespace Qt::StringLiterals;

namespace {

void BM_SyncCall(benchmark::State &state)
{
    QuorvaneImpl &core = BenchCore::instance().core;
    for (auto _ : state)
        benchmark::DoNotOptimize(core.getLocalUiOption(u"wm_Main"_s));
}
BENCHMARK(BM_SyncCall);

void BM_AsyncCall(benchmark::State &state)
{
    QuorvaneImpl &core = BenchCore::instance().core;
    for (auto _ : state) {
        QFuture<QString> answer = core.mainGetOption(u"key"_s);
        waitUntil([&] { return answer.isFinished(); });
        benchmark::DoNotOptimize(answer.result());
    }
}
BENCHMARK(BM_AsyncCall);

void BM_PostedMessagesOnOnePort(benchmark::State &state)
{
    const int batch = int(state.range(0));
    BenchCore &f = BenchCore::instance();
    auto stream = f.core.startGlobalEventStream(u"bench"_s);
    int64_t received = 0;
    stream->listen([&received](const QString &) { ++received; });
    f.control({{"cmd", "emit"}, {"appType", "bench"}, {"text", "{\"name\":\"warm-up\"}"}});
    waitUntil([&] { return received == 1; });
    received = 0;
    for (auto _ : state) {
        const int64_t target = received + batch;
        f.control({{"cmd", "emit"}, {"appType", "bench"}, {"count", batch}, {"fromWorker", true},
                   {"text", R"({"name":"bench","payload":"0123456789abcdef"})"}});
        waitUntil([&] { return received >= target; });
    }
    state.SetItemsProcessed(received);
    stream->cancel();
}
BENCHMARK(BM_PostedMessagesOnOnePort)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
