/// What the benchmarks share: the stand-in core opened once, with a window's binding over it and
/// its control entry, a wait that turns the event loop the way the application's loop does, and
/// the programs' main, which ends with one summary line a script can read.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "binding/BindingTypeSet.h"
#include "binding/CoreLibrary.h"
#include "binding/CoreStream.h"
#include "binding/QuorvaneImpl.h"

struct BenchCore {
    std::unique_ptr<CoreLibrary> library = CoreLibrary::open();
    BindingTypeSet bindings;
    QuorvaneImpl core {*library, bindings};

    /// The control entry: a request in, its answer out.
    nlohmann::json control(const nlohmann::json &request)
    {
        using ControlFn = char *(*)(const char *);
        using FreeFn = void (*)(char *);
        static const auto control
            = reinterpret_cast<ControlFn>(library->resolve("quorvane_test_control"));
        static const auto release
            = reinterpret_cast<FreeFn>(library->resolve("quorvane_test_free"));
        char *answer = control(request.dump().c_str());
        nlohmann::json parsed = nlohmann::json::parse(answer);
        release(answer);
        return parsed;
    }

    /// The process's one instance.
    static BenchCore &instance()
    {
        static BenchCore core;
        return core;
    }
};

/// Turns the event loop until `done` holds: each turn sleeps until something arrives, as the
/// application's own loop does, and a turn never busy-polls. False after `timeoutMs`.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop now and then so that a wait for something that never comes can end.
    static QTimer *watchdog = [] {
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->start(100);
        return timer;
    }();
    (void)watchdog;
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

/// The figures of the runs a program made, by benchmark name: a median when the runs were
/// repeated, else the one run.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                std::string name = run.benchmark_name();
                if (median)
                    name = name.substr(0, name.rfind('_'));
                for (const std::string suffix : {"/real_time", "/manual_time"}) {
                    if (const auto at = name.find(suffix); at != std::string::npos)
                        name.erase(at, suffix.size());
                }
                if (median || !m_medians.count(name))
                    m_runs[name] = run;
                if (median)
                    m_medians.insert({name, true});
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Real time of one iteration in microseconds; -1 when the benchmark did not run.
    double microseconds(const std::string &name) const
    {
        const auto it = m_runs.find(name);
        if (it == m_runs.end())
            return -1;
        return it->second.GetAdjustedRealTime()
            / benchmark::GetTimeUnitMultiplier(it->second.time_unit) * 1e6;
    }
    /// A counter's value; -1 when the benchmark did not run.
    double counter(const std::string &name, const std::string &counter) const
    {
        const auto it = m_runs.find(name);
        if (it == m_runs.end() || !it->second.counters.count(counter))
            return -1;
        return it->second.counters.at(counter).value;
    }

private:
    std::map<std::string, Run> m_runs;
    std::map<std::string, bool> m_medians;
};

/// A benchmark program's main: the core's stores go to a fresh folder, every benchmark runs,
/// and `summarize` prints the program's summary line from what they measured.
inline int runBenchmarks(
    int argc, char **argv, const std::function<void(const SummaryReporter &)> &summarize)
{
    QTemporaryDir dataDir;
    qputenv("QUORVANE_DATA_DIR", dataDir.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    summarize(reporter);
    return 0;
}
