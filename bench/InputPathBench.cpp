// The input path of a session window: Qt mouse events sent to the session's image view, through
// the mouse input's mapping and message building, to the call the stand-in core's entry records
// (the session is not connected, so nothing goes further). Reports
// events a second and the cost of one event on the UI thread (thread CPU time), and ends with
//   input_path kind=<move|press> events_per_s=<n> ui_us_per_event=<x>
// In relative mouse mode the session is started, so its moves reach the core; that run ends with
//   relative_mode events_per_s=<n> messages_per_s=<m> ui_us_per_event=<x>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include "BenchCore.h"
#include "WidgetBenchMain.h"
#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "models/input/InputModel.h"
#include "models/input/RelativeMouseModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"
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

    /// Starts the session with a peer that speaks relative moves and turns relative mode on
    /// over the view, whose window stands still at the screen's corner.
    bool enableRelativeMode()
    {
        BenchCore::instance().control({{"cmd", "config"}, {"values", {{"demo-password", "x"}}}});
        SessionStart start;
        start.peerId = u"123456789"_s;
        m_ffi->start(start);
        PeerInfo &peer = m_ffi->ffiModel().peerInfo();
        peer.platform = u"Windows"_s;
        peer.version = u"1.4.5"_s;
        InputModel &input = m_ffi->inputModel();
        input.relativeMouse().setWindow(std::make_unique<StillWindow>());
        input.updateImageWidgetSize(QSizeF(m_view->size()));
        input.enterOrLeave(true);
        input.setRelativeMouseMode(true);
        return waitUntil([&input] { return input.relativeMouseMode(); });
    }

    /// Mouse messages the core's entry recorded so far.
    static std::size_t recorded()
    {
        const nlohmann::json answer
            = BenchCore::instance().control({{"cmd", "calls"}, {"op", "session_send_mouse"}});
        return answer.contains("calls") ? answer["calls"].size() : 0;
    }

private:
    class StillWindow : public PointerLockWindow
    {
    public:
        QFuture<std::optional<QRect>> frame() override
        {
            return QtFuture::makeReadyFuture(std::optional<QRect>(QRect(0, 0, 1280, 720)));
        }
        std::optional<View> view() override { return View {QSize(1280, 720), 1.0}; }
    };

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

/// Relative moves: every event is one small step; the flush sends at most one message each
/// 16 ms, so the messages a second stay near 62.5 however fast the events come.
void BM_RelativeMoves(benchmark::State &state)
{
    InputPath path;
    if (!path.enableRelativeMode()) {
        state.SkipWithError("relative mode did not turn on");
        return;
    }
    const std::size_t before = InputPath::recorded();
    std::size_t events = 0;
    std::chrono::nanoseconds cpu {};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // 50 ms of wall time per iteration, with events every ~0.25 ms in between.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (std::chrono::steady_clock::now() < until) {
            const auto began = threadCpuTime();
            for (int i = 0; i < 10; ++i, ++events) {
                const double x = 600 + double(events % 40) * (events % 80 < 40 ? 1 : -1);
                path.send(QEvent::MouseMove, QPointF(x, 360), Qt::NoButton, Qt::NoButton);
            }
            cpu += threadCpuTime() - began;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(2500));
        }
    }
    QCoreApplication::processEvents();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const double messages = double(InputPath::recorded() - before);
    const double perSecond = double(events) / wall.count();
    const double usPerEvent
        = std::chrono::duration<double, std::micro>(cpu).count() / double(events);
    state.counters["events_per_s"] = perSecond;
    state.counters["messages_per_s"] = messages / wall.count();
    state.counters["ui_us_per_event"] = usPerEvent;
    std::printf("relative_mode events_per_s=%.0f messages_per_s=%.1f ui_us_per_event=%.2f\n",
        perSecond, messages / wall.count(), usPerEvent);
}
BENCHMARK(BM_RelativeMoves)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
