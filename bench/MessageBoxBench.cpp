// How long a peer's message box holds the UI thread: the box shown over a window (laid out and
// drawn) and closed again, with a text as the peer sent it ("raw") and as the session model
// passes it on ("bounded": cut with a note). Nothing answers meanwhile, not even a later start.
// Ends with
//   message_box text_mb=<n> raw_show_ms=<x> raw_close_ms=<y> bounded_show_ms=<x>
//   bounded_close_ms=<y>
// for the largest text measured; a figure of -1 was not measured (the raw 4 MB run takes
// minutes: run it with --benchmark_filter=Raw to have it). With VELTHAR_SCREENSHOT_DIR set, the
// bounded box is saved there as message-box-bounded.png.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "common/PeerText.h"
#include "models/services/MsgBoxRequest.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/MsgBox.h"
#include "ui/dialogs/MsgBoxRules.h"
#include "ui/dialogs/OverlayDialogManager.h"

using namespace Qt::StringLiterals;

namespace {

using Millis = std::chrono::duration<double, std::milli>;

struct Figures {
    double showMs = -1;
    double closeMs = -1;
};
/// By text size in MB, then raw (true) or bounded.
std::map<int, std::map<bool, Figures>> g_figures;

/// A session window's overlay with its dialog manager.
class Window
{
public:
    Window()
    {
        m_window.resize(1280, 720);
        m_overlay = new QWidget(&m_window);
        m_overlay->setGeometry(0, 0, 1280, 720);
        m_window.show();
        m_manager.setWindowOverlay(m_overlay);
        QCoreApplication::processEvents();
    }

    /// Shows the box and draws the window; the time that took.
    Millis show(const MsgBoxRequest &request)
    {
        const auto start = std::chrono::steady_clock::now();
        msgBox(m_manager, request);
        QCoreApplication::processEvents();
        m_shot = m_window.grab();
        if (!m_manager.existing(msgBoxTag(request)))
            std::fprintf(stderr, "the box did not show\n");
        return std::chrono::steady_clock::now() - start;
    }
    const QPixmap &lastShot() const { return m_shot; }

    Millis close()
    {
        const auto start = std::chrono::steady_clock::now();
        m_manager.dismissAll();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)m_window.grab();
        return std::chrono::steady_clock::now() - start;
    }

private:
    QWidget m_window;
    QPixmap m_shot;
    QWidget *m_overlay = nullptr;
    OverlayDialogManager m_manager {DialogServices {}};
};

void BM_PeerMessageBox(benchmark::State &state, bool raw)
{
    const int megabytes = int(state.range(0));
    const QString text(megabytes * 1024 * 1024, u'x');
    MsgBoxRequest request;
    request.sessionId = u"00000000-0000-0000-0000-000000000001"_s;
    request.type = u"custom-nocancel-info"_s;
    request.title = u"Prompt"_s;
    request.text = raw ? text : boundedPeerText(text, kMessageTextLimit);
    Window window;
    Figures figures;
    for (auto _ : state) {
        const Millis shown = window.show(request);
        const Millis closed = window.close();
        state.SetIterationTime((shown + closed).count() / 1000);
        figures = {shown.count(), closed.count()};
    }
    if (const QString dir = qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"); !raw && !dir.isEmpty())
        window.lastShot().save(dir + u"/message-box-bounded.png"_s);
    state.counters["show_ms"] = figures.showMs;
    state.counters["close_ms"] = figures.closeMs;
    g_figures[megabytes][raw] = figures;
}

BENCHMARK_CAPTURE(BM_PeerMessageBox, Bounded, false)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_PeerMessageBox, Raw, true)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without a filter only the bounded boxes run: the raw 4 MB one takes minutes.
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || QByteArray(argv[i]).startsWith("--benchmark_filter");
    benchmark::Initialize(&argc, argv);
    if (!filtered)
        benchmark::SetBenchmarkFilter("Bounded");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_figures.empty())
        return 0;
    const auto &[megabytes, runs] = *g_figures.rbegin();
    const Figures raw = runs.count(true) ? runs.at(true) : Figures {};
    const Figures bounded = runs.count(false) ? runs.at(false) : Figures {};
    std::printf("message_box text_mb=%d raw_show_ms=%.1f raw_close_ms=%.1f bounded_show_ms=%.1f "
                "bounded_close_ms=%.1f\n",
        megabytes, raw.showMs, raw.closeMs, bounded.showMs, bounded.closeMs);
    return 0;
}
