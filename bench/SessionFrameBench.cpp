// How many frames a second the stand-in core hands over to a reader that does what a session
// window does with each: on the frame-ready notice it asks the size, reads the frame through
// session_get_rgba, copies it out and asks for the next one.

#include <cstring>

#include "BenchCore.h"

using namespace Qt::StringLiterals;

namespace {

/// One iteration is one frame handed over, read, copied and released.
void BM_FrameHandOver(benchmark::State &state)
{
    const auto width = int(state.range(0));
    const auto height = int(state.range(1));
    BenchCore &f = BenchCore::instance();
    static const auto getRgba
        = reinterpret_cast<SessionGetRgbaFn>(f.library->resolve("session_get_rgba"));
    // Unpaced: the peer hands over the next frame as soon as the reader releases the last.
    f.control({{"cmd", "config"},
        {"values",
            {{"demo-displays", std::to_string(width) + "x" + std::to_string(height)},
                {"demo-fps", "0"}}}});

    const QUuid id = QUuid::createUuid();
    const QByteArray idText = id.toString(QUuid::WithoutBraces).toUtf8();
    f.core.sessionAddSync(id, u"bench-peer"_s, false, false, false, false, false, QString(), false,
        QString(), false, std::nullopt, QString());
    QByteArray copy(qsizetype(width) * height * 4, Qt::Uninitialized);
    int64_t frames = 0;
    int64_t skipped = 0;
    auto stream = f.core.sessionStart(id, u"bench-peer"_s);
    stream->listen([&](const EventToUI &item) {
        const auto *rgba = item.as<EventToUI::Rgba>();
        if (!rgba)
            return;
        const quint64 size = f.core.sessionGetRgbaSize(id, quint64(rgba->field0));
        const uint8_t *pixels = getRgba(idText.constData(), int32_t(rgba->field0));
        if (pixels && size == quint64(copy.size())) {
            std::memcpy(copy.data(), pixels, size);
            ++frames;
        } else {
            ++skipped;
        }
        f.core.sessionNextRgba(id, quint64(rgba->field0));
    });
    waitUntil([&] { return frames > 0; });

    const int64_t before = frames;
    for (auto _ : state) {
        const int64_t target = frames + 1;
        waitUntil([&] { return frames >= target; });
    }
    state.SetItemsProcessed(frames - before);
    state.SetBytesProcessed((frames - before) * copy.size());
    state.counters["fps"]
        = benchmark::Counter(double(frames - before), benchmark::Counter::kIsRate);
    state.counters["skipped"] = double(skipped);

    auto closed = f.core.sessionClose(id);
    waitUntil([&] { return closed.isFinished(); });
}
BENCHMARK(BM_FrameHandOver)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
