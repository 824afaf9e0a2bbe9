// Time from starting the program to its main window's first show, against a bare Qt window
// started the same way, in pairs within one run so that both see the same machine. Each pair
// starts both programs one after the other (alternating which goes first); the ratio is the
// median of the pairs' ratios. Ends with the line
//   startup ratio_to_bare_qt=<x>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchCore.h"

extern char **environ;

namespace {

/// Starts the program and answers the milliseconds until it wrote "first-show"; waits for it to
/// end. -1 when it ended without showing a window.
double timeToFirstShow(const std::string &program)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double shownAfter = -1;
    std::string seen;
    char buffer[256];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, std::size_t(got));
        if (shownAfter < 0 && seen.find("first-show\n") != std::string::npos) {
            shownAfter = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - started)
                             .count();
        }
    }
    close(out[0]);
    if (spawned == 0)
        waitpid(child, nullptr, 0);
    return shownAfter;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? -1 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartupPairs(benchmark::State &state)
{
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    const std::string bare = dir + "/bare_qt_window";
    const std::string velthar = dir + "/Velthar";
    qputenv("VELTHAR_REPORT_FIRST_SHOW", "1");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The first start of each fills the file cache, and Velthar's first one makes its stores.
    if (timeToFirstShow(bare) < 0 || timeToFirstShow(velthar) < 0) {
        state.SkipWithError("a program showed no window");
        return;
    }
    std::vector<double> bareTimes;
    std::vector<double> veltharTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool veltharFirst = ratios.size() % 2 == 1;
        const double v1 = veltharFirst ? timeToFirstShow(velthar) : 0;
        const double b = timeToFirstShow(bare);
        const double v = veltharFirst ? v1 : timeToFirstShow(velthar);
        if (b <= 0 || v <= 0) {
            state.SkipWithError("a program showed no window");
            break;
        }
        state.SetIterationTime(v / 1000);
        bareTimes.push_back(b);
        veltharTimes.push_back(v);
        ratios.push_back(v / b);
    }
    state.counters["bare_qt_ms"] = median(bareTimes);
    state.counters["velthar_ms"] = median(veltharTimes);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_StartupPairs)->Iterations(12)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &runs) {
        std::printf("startup ratio_to_bare_qt=%.2f\n",
            runs.counter("BM_StartupPairs/iterations:12", "ratio"));
    });
}
