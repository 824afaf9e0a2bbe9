// Round trips through the binding against the stand-in core, and the throughput of messages
// posted to one port.

#include "binding/BindingTypeSet.h"
#include "binding/CoreLibrary.h"
#include "binding/QuorvaneImpl.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct Fixture {
    std::unique_ptr<CoreLibrary> library = CoreLibrary::open();
    BindingTypeSet bindings;
    QuorvaneImpl core{*library, bindings};

    void control(const nlohmann::json &request)
    {
        using ControlFn = char *(*)(const char *);
        using FreeFn = void (*)(char *);
        auto control = reinterpret_cast<ControlFn>(library->resolve("quorvane_test_control"));
        auto release = reinterpret_cast<FreeFn>(library->resolve("quorvane_test_free"));
        release(control(request.dump().c_str()));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void BM_SyncCall(benchmark::State &state)
{
    QuorvaneImpl &core = fixture().core;
    for (auto _ : state)
        benchmark::DoNotOptimize(core.getLocalUiOption(u"wm_Main"_s));
}
BENCHMARK(BM_SyncCall);

void BM_AsyncCall(benchmark::State &state)
{
    QuorvaneImpl &core = fixture().core;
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
    Fixture &f = fixture();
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
    QTemporaryDir dataDir;
    qputenv("QUORVANE_DATA_DIR", dataDir.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
