// The input path of a session window: Qt mouse events sent to the session's image view, through
// the mouse input's mapping and message building, to the call the stand-in core's entry records
// (the session is not connected, so nothing goes further). Reports
// events a second and the cost of one event on the UI thread (thread CPU time), and ends with
//   input_path kind=<move|press> events_per_s=<n> ui_us_per_event=<x>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include "BenchCore.h"
#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "platform/HostChannel.h"
#include "platform/PlatformFacts.h"
#include "platform/ScreenWakeLock.h"
#include "ui/pages/RemoteImageView.h"

using namespace Qt::StringLiterals;

namespace {

std::chrono::nanoseconds threadCpuTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

/// One window and one remote-desktop session object whose image view takes the events; the
/// session is never connected, so each message is only recorded by the core.
class InputPath
{
public:
    InputPath()
        : m_services([]() -> CoreSymbolSource & { return *BenchCore::instance().library; },
            PlatformFacts::create(), ScreenWakeLock::create(), nullptr)
        , m_context(m_services, {})
    {
        const QFuture<void> opened = m_context.initPlatform(u"remote"_s);
        waitUntil([&opened] { return opened.isFinished(); });
        m_ffi = new FFI(m_context, std::nullopt, &m_context);
        PeerInfo &peer = m_ffi->ffiModel().peerInfo();
        peer.platform = u"Linux"_s;
        peer.displays = {{QRect(0, 0, 1920, 1080)}};
        peer.isSet = true;
        m_view = std::make_unique<RemoteImageView>(m_context, *m_ffi, u"123456789"_s);
        m_view->resize(1280, 720);
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, at, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

    /// Mouse messages the core's entry recorded so far.
    static std::size_t recorded()
    {
        const nlohmann::json answer
            = BenchCore::instance().control({{"cmd", "calls"}, {"op", "session_send_mouse"}});
        return answer.contains("calls") ? answer["calls"].size() : 0;
    }

private:
    ProcessServices m_services;
    WindowContext m_context;
    FFI *m_ffi = nullptr;
    std::unique_ptr<RemoteImageView> m_view;
};

void report(benchmark::State &state, const char *kind, std::size_t events,
    std::chrono::nanoseconds cpu, std::chrono::duration<double> wall)
{
    const double perSecond = double(events) / wall.count();
    const double usPerEvent
        = std::chrono::duration<double, std::micro>(cpu).count() / double(events);
    state.counters["events_per_s"] = perSecond;
    state.counters["ui_us_per_event"] = usPerEvent;
    std::printf(
        "input_path kind=%s events_per_s=%.0f ui_us_per_event=%.2f\n", kind, perSecond, usPerEvent);
}

void BM_MouseMoves(benchmark::State &state)
{
    InputPath path;
    std::size_t events = 0;
    std::chrono::nanoseconds cpu {};
    const std::size_t before = InputPath::recorded();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto began = threadCpuTime();
        for (int i = 0; i < 100; ++i, ++events)
            path.send(QEvent::MouseMove, QPointF(100 + (events % 1000), 200 + (events % 400)),
                Qt::NoButton, Qt::NoButton);
        cpu += threadCpuTime() - began;
    }
    // Until the core recorded every message.
    waitUntil([events, before] { return InputPath::recorded() >= before + events; });
    report(state, "move", events, cpu, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_MouseMoves)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MouseClicks(benchmark::State &state)
{
    InputPath path;
    path.send(QEvent::MouseMove, QPointF(300, 300), Qt::NoButton, Qt::NoButton);
    std::size_t events = 0;
    std::chrono::nanoseconds cpu {};
    const std::size_t before = InputPath::recorded();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto began = threadCpuTime();
        for (int i = 0; i < 50; ++i, events += 2) {
            path.send(QEvent::MouseButtonPress, QPointF(300, 300), Qt::LeftButton, Qt::LeftButton);
            path.send(QEvent::MouseButtonRelease, QPointF(300, 300), Qt::LeftButton, Qt::NoButton);
        }
        cpu += threadCpuTime() - began;
    }
    waitUntil([events, before] { return InputPath::recorded() >= before + events; });
    report(state, "press", events, cpu, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_MouseClicks)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    qputenv("QUORVANE_DATA_DIR", dataDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
