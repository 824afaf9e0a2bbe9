// How many frames a second the stand-in core hands over to a reader that does what a session
// window does with each: on the frame-ready notice it asks the size, reads the frame through
// session_get_rgba, copies it into the session's own image and asks for the next one. And how
// much memory the process keeps after quick reconnects at 4K. Ends with the line
//   frames fps_1080p=<n> fps_4k=<n> rss_one_session_mb=<x> rss_after_reconnects_mb=<x>
//   rss_ratio=<x>
// (on one line).

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "BenchCore.h"

using namespace Qt::StringLiterals;

namespace {

/// One session read as a window reads it, into an image of its own.
class ReadSession
{
public:
    using Clock = std::chrono::steady_clock;

    ReadSession(int width, int height)
        : m_core(BenchCore::instance())
        , m_image(qsizetype(width) * height * 4, Qt::Uninitialized)
    {
        static const auto getRgba
            = reinterpret_cast<SessionGetRgbaFn>(m_core.library->resolve("session_get_rgba"));
        m_core.core.sessionAddSync(m_id, u"bench-peer"_s, false, false, false, false, false,
            QString(), false, QString(), false, std::nullopt, QString());
        m_stream = m_core.core.sessionStart(m_id, u"bench-peer"_s);
        m_stream->listen([this](const EventToUI &item) {
            const auto *rgba = item.as<EventToUI::Rgba>();
            if (!rgba)
                return;
            const auto display = quint64(rgba->field0);
            const quint64 size = m_core.core.sessionGetRgbaSize(m_id, display);
            const uint8_t *pixels = getRgba(m_idText.constData(), int32_t(display));
            if (pixels && size == quint64(m_image.size())) {
                std::memcpy(m_image.data(), pixels, size);
                ++m_frames;
                m_frameTimes.push_back(Clock::now());
            } else {
                ++m_skipped;
            }
            m_core.core.sessionNextRgba(m_id, display);
        });
    }
    ~ReadSession()
    {
        m_stream.reset(); // a window stops listening before it closes its session
        auto closed = m_core.core.sessionClose(m_id);
        waitUntil([&] { return closed.isFinished(); });
    }

    int64_t frames() const { return m_frames; }
    /// When frame number `frame` (from 0) was copied.
    Clock::time_point frameTime(int64_t frame) const { return m_frameTimes[std::size_t(frame)]; }
    int64_t skipped() const { return m_skipped; }
    qsizetype frameBytes() const { return m_image.size(); }

private:
    BenchCore &m_core;
    const QUuid m_id = QUuid::createUuid();
    const QByteArray m_idText = m_id.toString(QUuid::WithoutBraces).toUtf8();
    QByteArray m_image;
    std::unique_ptr<CoreStream<EventToUI>> m_stream;
    int64_t m_frames = 0;
    int64_t m_skipped = 0;
    std::vector<Clock::time_point> m_frameTimes;
};

void configurePeer(int width, int height, int fps)
{
    BenchCore::instance().control({{"cmd", "config"},
        {"values",
            {{"demo-displays", std::to_string(width) + "x" + std::to_string(height)},
                {"demo-fps", std::to_string(fps)}}}});
}

/// Resident memory of this process in MiB.
double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// One iteration is one frame handed over, read, copied and released: its time is the time
/// since the frame before was copied. (A turn of the event loop may deliver several frames, so
/// the time of a wait is not the time of a frame.)
void BM_FrameHandOver(benchmark::State &state)
{
    const auto width = int(state.range(0));
    const auto height = int(state.range(1));
    // Unpaced: the peer hands over the next frame as soon as the reader releases the last.
    configurePeer(width, height, 0);
    ReadSession session(width, height);
    if (!waitUntil([&] { return session.frames() > 0; })) {
        state.SkipWithError("no frame came");
        return;
    }
    int64_t next = session.frames();
    const int64_t first = next;
    for (auto _ : state) {
        if (!waitUntil([&] { return session.frames() > next; })) {
            state.SkipWithError("the frames stopped");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(session.frameTime(next) - session.frameTime(next - 1))
                .count());
        ++next;
    }
    const int64_t frames = next - first;
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * session.frameBytes());
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["skipped"] = double(session.skipped());
}
BENCHMARK(BM_FrameHandOver)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

/// Resident memory with one 4K session showing frames, and after ten quick reconnects (each
/// closes the session and opens the next at once, as soon as its first frame was read), both
/// once the session showed ten frames.
void BM_FourKReconnects(benchmark::State &state)
{
    constexpr int kWidth = 3840;
    constexpr int kHeight = 2160;
    constexpr int kReconnects = 10;
    configurePeer(kWidth, kHeight, 30);
    for (auto _ : state) {
        auto session = std::make_unique<ReadSession>(kWidth, kHeight);
        if (!waitUntil([&] { return session->frames() >= 10; })) {
            state.SkipWithError("no frames came");
            return;
        }
        const double oneSession = residentMiB();
        for (int reconnect = 0; reconnect < kReconnects; ++reconnect) {
            session.reset();
            session = std::make_unique<ReadSession>(kWidth, kHeight);
            if (!waitUntil([&] { return session->frames() >= 1; })) {
                state.SkipWithError("no frame came after a reconnect");
                return;
            }
        }
        // Measured as the one session was: once it showed ten frames.
        if (!waitUntil([&] { return session->frames() >= 10; })) {
            state.SkipWithError("the frames stopped");
            return;
        }
        const double afterReconnects = residentMiB();
        session.reset();
        state.counters["rss_one_session_mb"] = oneSession;
        state.counters["rss_after_reconnects_mb"] = afterReconnects;
        state.counters["rss_ratio"] = afterReconnects / oneSession;
    }
}
BENCHMARK(BM_FourKReconnects)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &runs) {
        std::printf("frames fps_1080p=%.0f fps_4k=%.0f rss_one_session_mb=%.1f "
                    "rss_after_reconnects_mb=%.1f rss_ratio=%.3f\n",
            runs.counter("BM_FrameHandOver/1920/1080", "fps"),
            runs.counter("BM_FrameHandOver/3840/2160", "fps"),
            runs.counter("BM_FourKReconnects/iterations:1", "rss_one_session_mb"),
            runs.counter("BM_FourKReconnects/iterations:1", "rss_after_reconnects_mb"),
            runs.counter("BM_FourKReconnects/iterations:1", "rss_ratio"));
    });
}
