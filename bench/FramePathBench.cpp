// The whole frame path of a session window as the application runs it: the demo peer's frames
// through the binding, the session's ImageModel (one copy into the picture it reuses) and the
// painter into an offscreen surface at the view's size, repainting what the frame changed, the
// way a view's update(rect) does on the next turn of the event loop. Measured against one plain
// memcpy of a frame in the same run. Ends with one line per resolution:
//   frame_path WxH fps=<n> copies=<n> ratio_to_memcpy=<x> p50_ms=<x> p99_ms=<x> rss_growth_kb=<n>
// fps, copies and the ratio come from frames handed over as fast as the application takes
// them; the latency (from the frame-ready notice reaching the session to the frame painted)
// from frames paced at 60 a second. The demo peer changes a small part of each frame; the
// runs with whole=1 paint the whole picture for every frame, the cost when all of it changes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include "BenchCore.h"
#include "common/Clock.h"
#include "models/canvas/CanvasModel.h"
#include "models/frames/ImageModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionStart.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kPacedFps = 60;

/// What one resolution measured, for the summary lines.
struct Summary {
    double fps = 0;
    double copies = 0;
    double ratio = 0;
    double p50 = 0;
    double p99 = 0;
    long rssGrowthKb = 0;
};
std::map<std::pair<int, int>, Summary> s_summaries;

long residentKb()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

std::chrono::nanoseconds threadCpuTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

/// Times plain memcpys of a frame between two buffers of its own, one now and then while the
/// frame path runs, so the copy meets the same cache pressure as the frames do.
class MemcpyProbe
{
public:
    explicit MemcpyProbe(std::size_t bytes)
        : m_from(bytes, 1)
        , m_to(bytes, 0)
    {
    }

    void copyOnce()
    {
        m_from[m_times.size() % m_from.size()] = char(m_times.size()); // the data changes
        const SteadyClock::time_point start = SteadyClock::now();
        std::memcpy(m_to.data(), m_from.data(), m_from.size());
        m_times.push_back(
            std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        benchmark::DoNotOptimize(m_to.data());
    }
    double medianMs() const { return percentile(m_times, 0.5); }

private:
    std::vector<char> m_from;
    std::vector<char> m_to;
    std::vector<double> m_times;
};

/// One window with one remote-desktop session of the demo peer, whose frames a view paints.
class FramePath
{
public:
    /// `whole`: every frame repaints the whole picture at once instead of what changed.
    FramePath(int width, int height, int fps, bool whole = false)
        : m_whole(whole)
        , m_facts(PlatformFacts::create())
        , m_context([]() -> CoreSymbolSource & { return *BenchCore::instance().library; }, *m_facts,
              Clock::system(), {})
        , m_surface(width, height, QImage::Format_RGB32)
    {
        m_latenciesMs.reserve(40'000);
        BenchCore::instance().control({{"cmd", "config"},
            {"values",
                {{"demo-displays", std::to_string(width) + "x" + std::to_string(height)},
                    {"demo-fps", std::to_string(fps)}}}});
        QFuture<void> opened = m_context.initPlatform(u"main"_s);
        waitUntil([&] { return opened.isFinished(); });
        m_ffi = new FFI(m_context, std::nullopt, &m_context);
        // The view is exactly the frame: no scaling.
        const double tabBar = m_context.stateGlobal().tabBarHeight();
        m_ffi->canvasModel().setWindowMetrics(QSizeF(width, height + tabBar), 1);
        QObject::connect(&m_ffi->imageModel(), &ImageModel::imageChanged, &m_context,
            [this](const QRect &changed) { onImageChanged(changed); });
        SessionStart start;
        start.peerId = u"bench-peer"_s;
        m_ffi->start(start);
    }
    ~FramePath()
    {
        m_ffi->close(true);
        // Let the core close the session before the next run configures the peer.
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(200);
        waitUntil([&] { return SteadyClock::now() > deadline; });
    }

    const ImageModel &images() const { return m_ffi->imageModel(); }
    const QImage &surface() const { return m_surface; }
    quint64 painted() const { return m_painted; }
    std::vector<double> &latenciesMs() { return m_latenciesMs; }

    void waitForPainted(quint64 count)
    {
        waitUntil([&] { return m_painted >= count; });
    }
    void waitForDecoded(quint64 count)
    {
        waitUntil([&] { return images().stats().decoded >= count; });
    }

private:
    void onImageChanged(const QRect &changed)
    {
        if (m_whole) {
            m_dirty = images().image()->rect();
            m_oldestNotice = images().stats().lastNotice;
            paint();
            return;
        }
        m_dirty |= changed;
        if (m_paintQueued)
            return;
        // Latency counts from the oldest frame this paint shows.
        m_paintQueued = true;
        m_oldestNotice = images().stats().lastNotice;
        QMetaObject::invokeMethod(
            &m_context, [this] { paint(); }, Qt::QueuedConnection);
    }

    void paint()
    {
        m_paintQueued = false;
        const QImage *picture = images().image();
        if (!picture)
            return;
        const CanvasModel &canvas = m_ffi->canvasModel();
        QPainter painter(&m_surface);
        for (const QRect &part : m_dirty) {
            const QRectF target(canvas.x() + part.x() * canvas.scale(),
                canvas.y() + part.y() * canvas.scale(), part.width() * canvas.scale(),
                part.height() * canvas.scale());
            painter.drawImage(target, *picture, part);
        }
        painter.end();
        m_dirty = QRegion();
        ++m_painted;
        m_latenciesMs.push_back(
            std::chrono::duration<double, std::milli>(SteadyClock::now() - m_oldestNotice).count());
    }

    const bool m_whole;
    std::unique_ptr<PlatformFacts> m_facts;
    ModelContext m_context;
    FFI *m_ffi = nullptr; // child of the context
    QImage m_surface;
    QRegion m_dirty;
    bool m_paintQueued = false;
    SteadyClock::time_point m_oldestNotice;
    quint64 m_painted = 0;
    std::vector<double> m_latenciesMs;
};

/// Frames handed over as fast as the application takes them: one iteration is one frame taken
/// into the picture. Frames per second, copies per frame, the application's cost per frame
/// against one memcpy, and the growth of the resident memory over the run.
void BM_FramePath(benchmark::State &state)
{
    const auto width = int(state.range(0));
    const auto height = int(state.range(1));
    const bool whole = state.range(2) != 0;
    FramePath path(width, height, 0, whole);
    // The stand-in core records its last 20,000 calls for tests, two per frame: the warm-up
    // fills that record so its growth is not counted as the application's. The memcpy of a
    // frame is timed meanwhile, every few frames.
    constexpr quint64 kWarmUpFrames = 10'500;
    constexpr quint64 kFramesPerMemcpy = 25;
    MemcpyProbe memcpyProbe(std::size_t(width) * std::size_t(height) * 4);
    for (quint64 frame = kFramesPerMemcpy; frame <= kWarmUpFrames; frame += kFramesPerMemcpy) {
        path.waitForDecoded(frame);
        memcpyProbe.copyOnce();
    }

    const long rssBefore = residentKb();
    const ImageModel::FrameStats before = path.images().stats();
    const quint64 paintedBefore = path.painted();
    const std::chrono::nanoseconds cpuBefore = threadCpuTime();
    const SteadyClock::time_point start = SteadyClock::now();
    quint64 decoded = before.decoded;
    for (auto _ : state)
        path.waitForDecoded(++decoded);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    const std::chrono::nanoseconds cpu = threadCpuTime() - cpuBefore;
    const ImageModel::FrameStats after = path.images().stats();

    Summary result;
    const double frames = double(after.decoded - before.decoded);
    const bool painterConverts
        = path.images().image() && path.images().image()->format() != path.surface().format();
    const double appMs = std::chrono::duration<double, std::milli>(cpu).count() / frames;
    const double copyMs = memcpyProbe.medianMs();
    result.fps = frames / seconds;
    result.copies = double(after.copies - before.copies) / frames + (painterConverts ? 1 : 0);
    result.ratio = appMs / copyMs;
    result.rssGrowthKb = residentKb() - rssBefore;

    state.counters["fps"] = result.fps;
    state.counters["painted_fps"] = double(path.painted() - paintedBefore) / seconds;
    state.counters["copies"] = result.copies;
    state.counters["app_ms"] = appMs;
    state.counters["decode_ms"]
        = std::chrono::duration<double, std::milli>(after.decodeTime - before.decodeTime).count()
        / frames;
    state.counters["memcpy_ms"] = copyMs;
    state.counters["ratio"] = result.ratio;
    state.counters["rss_growth_kb"] = double(result.rssGrowthKb);
    if (!whole) {
        Summary &summary = s_summaries[{width, height}];
        result.p50 = summary.p50;
        result.p99 = summary.p99;
        summary = result;
    }
}
BENCHMARK(BM_FramePath)
    ->ArgNames({"w", "h", "whole"})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Iterations(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Frames paced at 60 a second: one iteration is one frame painted; the latency from the
/// notice reaching the session to the frame painted.
void BM_FramePathLatency(benchmark::State &state)
{
    const auto width = int(state.range(0));
    const auto height = int(state.range(1));
    FramePath path(width, height, kPacedFps);
    path.waitForPainted(10);
    path.latenciesMs().clear();
    quint64 painted = path.painted();
    for (auto _ : state)
        path.waitForPainted(++painted);
    Summary &summary = s_summaries[{width, height}];
    summary.p50 = percentile(path.latenciesMs(), 0.5);
    summary.p99 = percentile(path.latenciesMs(), 0.99);
    state.counters["p50_ms"] = summary.p50;
    state.counters["p99_ms"] = summary.p99;
}
BENCHMARK(BM_FramePathLatency)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &) {
        for (const auto &[size, s] : s_summaries) {
            std::printf("frame_path %dx%d fps=%.0f copies=%.0f ratio_to_memcpy=%.2f p50_ms=%.2f "
                        "p99_ms=%.2f rss_growth_kb=%ld\n",
                size.first, size.second, s.fps, s.copies, s.ratio, s.p50, s.p99, s.rssGrowthKb);
        }
    });
}
