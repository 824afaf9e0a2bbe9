// A terminal tab under a flood of output, end to end: `cat` of a 100 MB file in the demo peer's
// shell, through the stand-in core, the session's events, the terminal model and the emulator
// into an offscreen terminal view that repaints at most once a frame; and, while it runs, how
// long a keystroke takes to come back as the shell's echo (a character the file never holds,
// typed every 100 ms, timed from the key to its echo reaching the model). Ends with
//   terminal_e2e bytes=<n> mb_per_s=<x> echo_p50_ms=<x> echo_p99_ms=<x> paints=<n>
// Compare mb_per_s with terminal_ingest_bench's ascii figure.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchCore.h"
#include "WidgetBenchMain.h"
#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "models/session/FFI.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalConnectionManager.h"
#include "models/terminal/TerminalModel.h"
#include "platform/HostChannel.h"
#include "platform/PlatformFacts.h"
#include "platform/ScreenWakeLock.h"
#include "ui/terminal/TerminalView.h"

using namespace Qt::StringLiterals;

namespace {

/// VELTHAR_BENCH_TERMINAL_MB makes the file smaller for a quick look.
qint64 fileBytes()
{
    const int mb = qEnvironmentVariableIntValue("VELTHAR_BENCH_TERMINAL_MB");
    return qint64(mb > 0 ? mb : 100) * 1024 * 1024;
}
const QString kEchoKey = u"Ж"_s;
const QByteArray kEchoBytes = kEchoKey.toUtf8();

/// Stands in the connection's registry for the tab's model: notes when the typed keys' echo
/// arrives, then hands every event on.
class EchoWatch : public SessionTerminal
{
public:
    explicit EchoWatch(TerminalModel &model)
        : m_model(model)
    {
    }
    void dispose() override { m_model.dispose(); }
    QFuture<void> openTerminal(bool force) override { return m_model.openTerminal(force); }
    bool forceOpen() const override { return m_model.forceOpen(); }
    void handleTerminalResponse(const QJsonObject &event) override
    {
        if (event.value("type"_L1).toString() == "data"_L1) {
            const QByteArray bytes
                = QByteArray::fromBase64(event.value("data"_L1).toString().toLatin1());
            bytesSeen += bytes.size();
            for (qsizetype at = bytes.indexOf(kEchoBytes); at >= 0;
                 at = bytes.indexOf(kEchoBytes, at + 1))
                echoed.push_back(clock.nsecsElapsed());
            if (bytes.contains("end-42"))
                ended = true;
        }
        m_model.handleTerminalResponse(event);
    }

    QElapsedTimer clock;
    std::vector<qint64> echoed;
    qint64 bytesSeen = 0;
    bool ended = false;

private:
    TerminalModel &m_model;
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

void BM_CatThroughTheWholePath(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"flood.txt"_s);
    {
        std::ofstream out(file.toStdString(), std::ios::binary);
        const std::string line
            = "the quick brown fox jumps over the lazy dog 0123456789 abcdefghijklmnopqrstuv\n";
        for (qint64 written = 0; written < fileBytes(); written += qint64(line.size()))
            out << line;
    }

    ProcessServices services([]() -> CoreSymbolSource & { return *BenchCore::instance().library; },
        PlatformFacts::create(), ScreenWakeLock::create(), nullptr);
    WindowContext context(services, {});
    const QFuture<void> opened = context.initPlatform(u"terminal"_s);
    waitUntil([&opened] { return opened.isFinished(); });
    const QString peer = u"123456789"_s;
    FFI &ffi = TerminalConnectionManager::of(context).getConnection(
        peer, {}, false, false, std::nullopt, {});
    TerminalModel model(ffi, 1);
    EchoWatch watch(model);
    ffi.registerTerminalModel(1, &watch);
    TerminalView view(model.terminal(), model.selection(), context.clock());
    view.resize(1280, 720);
    view.show();
    if (!waitUntil([&] { return model.opened(); }, 20000)) {
        state.SkipWithError("the terminal did not open");
        return;
    }

    for (auto _ : state) {
        watch.echoed.clear();
        watch.bytesSeen = 0;
        watch.ended = false;
        const int paintsBefore = view.paintCount();
        std::vector<qint64> typed;
        QTimer keys;
        keys.setInterval(100);
        QObject::connect(&keys, &QTimer::timeout, [&] {
            typed.push_back(watch.clock.nsecsElapsed());
            model.terminal().textInput(kEchoKey);
        });
        watch.clock.start();
        model.terminal().textInput(u"cat '%1'; echo end-$((6*7))\r"_s.arg(file));
        keys.start();
        const bool done = waitUntil([&] { return watch.ended; }, 600'000);
        const double seconds = double(watch.clock.nsecsElapsed()) / 1e9;
        keys.stop();
        if (!done) {
            state.SkipWithError("the output did not end");
            break;
        }
        std::vector<double> echoMs;
        for (std::size_t i = 0; i < std::min(typed.size(), watch.echoed.size()); ++i)
            echoMs.push_back(double(watch.echoed[i] - typed[i]) / 1e6);
        const int paints = view.paintCount() - paintsBefore;
        state.SetIterationTime(seconds);
        state.counters["bytes"] = double(watch.bytesSeen);
        state.counters["mb_per_s"] = double(watch.bytesSeen) / (1024.0 * 1024.0) / seconds;
        state.counters["echo_p50_ms"] = percentile(echoMs, 0.5);
        state.counters["echo_p99_ms"] = percentile(echoMs, 0.99);
        state.counters["paints"] = paints;
        std::printf("terminal_e2e bytes=%lld mb_per_s=%.1f echo_p50_ms=%.1f echo_p99_ms=%.1f "
                    "paints=%d\n",
            static_cast<long long>(watch.bytesSeen),
            double(watch.bytesSeen) / (1024.0 * 1024.0) / seconds, percentile(echoMs, 0.5),
            percentile(echoMs, 0.99), paints);
    }
    ffi.unregisterTerminalModel(1);
    model.dispose();
    TerminalConnectionManager::of(context).releaseConnection(peer);
}
BENCHMARK(BM_CatThroughTheWholePath)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
