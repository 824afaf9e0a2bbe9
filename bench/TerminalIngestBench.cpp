// How fast a terminal takes in the remote program's output: our whole path (the pre-scanner,
// the emulator wrapper with its damage and scrollback) against libvterm fed the same bytes
// directly, in the same run, for four kinds of output:
//   ascii   plain lines of text
//   sgr     text with a colour change every few characters
//   cjk     wide characters and emoji
//   scroll  100 MB of lines through a full 10,000-line scrollback
// timed in the thread's CPU time so that other load on the machine does not count; and the
// largest clipboard write a program may send (OSC 52 of 16 MiB): its time and the peak
// memory it takes. Ends with, per workload,
//   terminal_ingest workload=<name> mb_per_s=<x> ratio_to_libvterm=<x>
//     ratio_to_libvterm_with_scrollback_callback=<x>
// (the second ratio against libvterm that hands each scrolled-off line to a callback that drops
// it: what any scrollback fed by libvterm costs at least)
// and
//   terminal_osc52 payload_mb=<x> ms=<x> peak_mb=<x>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vterm.h>

#include <QString>

#include "BenchCore.h"
#include "common/Async.h"
#include "models/terminal/QuorvaneTerminal.h"

namespace {

constexpr std::size_t kChunk = 4096; // about what one read of the connection hands over
constexpr std::size_t kWorkloadBytes = 16 * 1024 * 1024;
constexpr std::size_t kScrollBytes = 100 * 1024 * 1024;

/// This thread's CPU time: on a shared machine other programs' load does not count in it.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

enum Workload { ascii, sgr, cjk, scroll };
const char *const kWorkloadNames[] = {"ascii", "sgr", "cjk", "scroll"};

void appendUtf8(std::string &out, char32_t c)
{
    out += QString::fromUcs4(&c, 1).toStdString();
}

std::string makeWorkload(Workload kind)
{
    std::mt19937 random(44);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    std::string out;
    const std::size_t size = kind == scroll ? kScrollBytes : kWorkloadBytes;
    out.reserve(size + 256);
    while (out.size() < size) {
        switch (kind) {
        case ascii:
        case scroll: {
            const int length = pick(kind == scroll ? 10 : 20, kind == scroll ? 70 : 100);
            for (int i = 0; i < length; ++i)
                out += char(pick(0x20, 0x7E));
            out += "\r\n";
            break;
        }
        case sgr: {
            for (int column = 0; column < 80;) {
                switch (pick(0, 4)) {
                case 0:
                    out += "\x1b[38;5;" + std::to_string(pick(0, 255)) + 'm';
                    break;
                case 1:
                    out += "\x1b[48;2;" + std::to_string(pick(0, 255)) + ';'
                        + std::to_string(pick(0, 255)) + ';' + std::to_string(pick(0, 255)) + 'm';
                    break;
                case 2:
                    out += pick(0, 1) ? "\x1b[1;4m" : "\x1b[0m";
                    break;
                default:
                    out += "\x1b[3" + std::to_string(pick(0, 7)) + 'm';
                    break;
                }
                for (int i = pick(1, 4); i > 0; --i, ++column)
                    out += char(pick(0x21, 0x7E));
            }
            out += "\r\n";
            break;
        }
        case cjk: {
            for (int column = 0; column < 78; column += 2) {
                const int choice = pick(0, 9);
                appendUtf8(out,
                    choice < 7       ? char32_t(pick(0x4E00, 0x9FFF))
                        : choice < 9 ? char32_t(pick(0x1F600, 0x1F64F))
                                     : char32_t(U'a'));
            }
            out += "\r\n";
            break;
        }
        }
    }
    return out;
}

const std::string &workload(Workload kind)
{
    static std::string made[4];
    if (made[kind].empty())
        made[kind] = makeWorkload(kind);
    return made[kind];
}

/// A full scrollback's worth of lines, written before a scroll run is timed.
const std::string &scrollbackFiller()
{
    static const std::string filler = [] {
        std::string lines;
        for (int i = 0; i < QuorvaneTerminal::kScrollbackLines + 100; ++i)
            lines += "filler line " + std::to_string(i) + "\r\n";
        return lines;
    }();
    return filler;
}

void BM_OurPath(benchmark::State &state)
{
    const auto kind = Workload(state.range(0));
    const std::string &bytes = workload(kind);
    for (auto _ : state) {
        auto terminal = std::make_unique<QuorvaneTerminal>();
        if (kind == scroll)
            terminal->write(QByteArrayView(scrollbackFiller()));
        (void)terminal->takeDamage();
        const double start = threadSeconds();
        for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
            terminal->write(
                QByteArrayView(bytes.data() + at, qsizetype(std::min(kChunk, bytes.size() - at))));
            // What a view takes each time it paints.
            benchmark::DoNotOptimize(terminal->takeDamage());
        }
        state.SetIterationTime(threadSeconds() - start);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

int discardLine(int, const VTermScreenCell *, void *)
{
    return 1;
}

/// libvterm alone; with range(1) it also hands every line that scrolls off to a callback that
/// drops it: the least any scrollback costs, since libvterm then reads the line out cell by cell.
void BM_Libvterm(benchmark::State &state)
{
    const auto kind = Workload(state.range(0));
    const bool handsLinesOver = state.range(1) != 0;
    VTermScreenCallbacks callbacks {};
    callbacks.sb_pushline = &discardLine;
    const std::string &bytes = workload(kind);
    for (auto _ : state) {
        VTerm *vt = vterm_new(QuorvaneTerminal::kDefaultRows, QuorvaneTerminal::kDefaultColumns);
        vterm_set_utf8(vt, 1);
        VTermScreen *screen = vterm_obtain_screen(vt);
        if (handsLinesOver)
            vterm_screen_set_callbacks(screen, &callbacks, nullptr);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        if (kind == scroll)
            vterm_input_write(vt, scrollbackFiller().data(), scrollbackFiller().size());
        const double start = threadSeconds();
        for (std::size_t at = 0; at < bytes.size(); at += kChunk)
            vterm_input_write(vt, bytes.data() + at, std::min(kChunk, bytes.size() - at));
        state.SetIterationTime(threadSeconds() - start);
        vterm_free(vt);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Timed in the thread's CPU time (see threadSeconds).
BENCHMARK(BM_OurPath)->DenseRange(ascii, scroll)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Libvterm)
    ->ArgsProduct({benchmark::CreateDenseRange(ascii, scroll, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

/// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

double g_osc52PeakMb = -1;

void BM_LargestClipboardWrite(benchmark::State &state)
{
    const QByteArray request = "\x1b]52;c;" + QByteArray(16 * 1024 * 1024, 'a').toBase64() + "\x07";
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QuorvaneTerminal terminal([] { return TerminalClipboardWritePermission::allowed; });
        qsizetype written = 0;
        terminal.setClipboardWriter([&written](const QString &text) {
            written = text.size();
            return async::ready(true);
        });
        // The peak from here on: the kernel resets the high-water mark on request.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS");
        state.ResumeTiming();
        for (qsizetype at = 0; at < request.size(); at += qsizetype(kChunk))
            terminal.write(QByteArrayView(
                request.constData() + at, std::min(qsizetype(kChunk), request.size() - at)));
        state.PauseTiming();
        peakKb = std::max(peakKb, statusKb("VmHWM") - before);
        if (written != 16 * 1024 * 1024)
            state.SkipWithError("the payload was not written");
        state.ResumeTiming();
    }
    g_osc52PeakMb = double(peakKb) / 1024;
    state.counters["peak_mb"] = g_osc52PeakMb;
}
BENCHMARK(BM_LargestClipboardWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string benchmarkName(const char *function, int workload)
{
    std::string name(function);
    name += '/';
    name += std::to_string(workload);
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &reporter) {
        for (int kind = ascii; kind <= scroll; ++kind) {
            const double oursUs = reporter.microseconds(benchmarkName("BM_OurPath", kind));
            const double plainUs = reporter.microseconds(benchmarkName("BM_Libvterm", kind) + "/0");
            const double handingOverUs
                = reporter.microseconds(benchmarkName("BM_Libvterm", kind) + "/1");
            if (oursUs <= 0 || plainUs <= 0)
                continue;
            const double megabytes = double(workload(Workload(kind)).size()) / (1024 * 1024);
            std::printf("terminal_ingest workload=%s mb_per_s=%.1f ratio_to_libvterm=%.2f "
                        "ratio_to_libvterm_with_scrollback_callback=%.2f\n",
                kWorkloadNames[kind], megabytes / (oursUs / 1e6), plainUs / oursUs,
                handingOverUs / oursUs);
        }
        const double osc52Us = reporter.microseconds("BM_LargestClipboardWrite");
        if (osc52Us > 0) {
            std::printf("terminal_osc52 payload_mb=%.1f ms=%.1f peak_mb=%.1f\n",
                22'369'624.0 / (1024 * 1024), osc52Us / 1000, g_osc52PeakMb);
        }
    });
}
