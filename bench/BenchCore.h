/// What the benchmarks share: the stand-in core opened once, with a window's binding over it and
/// its control entry, a wait that keeps the event loop turning, and the programs' main.
#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "binding/BindingTypeSet.h"
#include "binding/CoreLibrary.h"
#include "binding/CoreStream.h"
#include "binding/QuorvaneImpl.h"

struct BenchCore {
    std::unique_ptr<CoreLibrary> library = CoreLibrary::open();
    BindingTypeSet bindings;
    QuorvaneImpl core {*library, bindings};

    void control(const nlohmann::json &request)
    {
        using ControlFn = char *(*)(const char *);
        using FreeFn = void (*)(char *);
        auto control = reinterpret_cast<ControlFn>(library->resolve("quorvane_test_control"));
        auto release = reinterpret_cast<FreeFn>(library->resolve("quorvane_test_free"));
        release(control(request.dump().c_str()));
    }

    /// The process's one instance.
    static BenchCore &instance()
    {
        static BenchCore core;
        return core;
    }
};

/// Turns the event loop until `done` holds.
inline void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

/// A benchmark program's main: the core's stores go to a fresh folder, then every benchmark runs.
inline int runBenchmarks(int argc, char **argv)
{
    QTemporaryDir dataDir;
    qputenv("QUORVANE_DATA_DIR", dataDir.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
