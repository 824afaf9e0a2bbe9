/// A start-up platform made of recording fakes: a core whose start exports answer as a test
/// sets them (each may be missing), a running window, a window factory and the output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunnerStartup.h"

namespace runner::fakes {

/// The core's start exports as the test sets them; one core at a time (its exports are plain
/// C functions).
struct FakeCore {
    bool loads = true;
    bool hasMainArgs = true;
    bool hasFreeArgs = true;
    bool hasDisableInstallation = true;
    bool hasAppName = true;

    /// What the start call answers: no list, or these texts with this count (else their number).
    bool answersNoList = false;
    std::vector<std::string> mainArgs;
    std::optional<int32_t> answeredCount;
    /// The array ends with a null entry, as the stand-in makes it.
    bool nullTerminated = true;

    int32_t disableInstallation = 0;
    int32_t appNameResult = 0;
    std::u16string appName = u"Velthar";

    // What the program did; the calls go to the start's one list of steps.
    std::vector<std::string> &calls;
    int32_t countBeforeCall = -99;
    char **handedOut = nullptr;
    char **freedArray = nullptr;
    int32_t freedCount = -99;
    int freeCalls = 0;

    explicit FakeCore(std::vector<std::string> &steps);
    ~FakeCore();
    FakeCore(const FakeCore &) = delete;
    FakeCore &operator=(const FakeCore &) = delete;

    CoreStartExports exports() const;

private:
    std::vector<std::unique_ptr<char[]>> m_texts;
    std::vector<char *> m_array;
    friend char **fakeMainArgs(int32_t *count);
};

class FakeStartLibrary : public CoreStartLibrary
{
public:
    explicit FakeStartLibrary(FakeCore &core)
        : m_core(core)
    {
    }
    std::string fileName() const override { return "libquorvane.dll"; }
    bool load() override
    {
        m_core.calls.push_back("load");
        return m_core.loads;
    }
    CoreStartExports exports() override { return m_core.exports(); }

private:
    FakeCore &m_core;
};

/// Records every step the start-up takes, in order, in one list.
struct StartRecord {
    std::vector<std::string> steps;
    std::vector<std::string> outputLines;
    std::vector<std::string> notes;
    std::vector<WindowPlan> plans;
    Arguments handedArguments;
    std::u16string searchedTitle;
};

class FakeRunningWindows : public RunningWindowFinder
{
public:
    explicit FakeRunningWindows(StartRecord &record)
        : m_record(record)
    {
    }
    bool running = false;
    bool takesHandOver = true;

    std::unique_ptr<RunningWindow> find(
        std::u16string_view appName, const Arguments &arguments) override;

private:
    StartRecord &m_record;
};

class FakeWindowFactory : public WindowFactory
{
public:
    explicit FakeWindowFactory(StartRecord &record)
        : m_record(record)
    {
    }
    bool creates = true;
    int loopResult = 0;

    void prepareThread() override { m_record.steps.push_back("prepare thread"); }
    bool create(const WindowPlan &plan) override
    {
        m_record.steps.push_back("create window");
        m_record.plans.push_back(plan);
        return creates;
    }
    int run() override
    {
        m_record.steps.push_back("message loop");
        return loopResult;
    }

private:
    StartRecord &m_record;
};

class FakeConsole : public ProcessConsole
{
public:
    explicit FakeConsole(StartRecord &record)
        : m_record(record)
    {
    }
    void attach() override { m_record.steps.push_back("console"); }

private:
    StartRecord &m_record;
};

class FakeOutput : public StartupOutput
{
public:
    explicit FakeOutput(StartRecord &record)
        : m_record(record)
    {
    }
    void writeLine(std::string_view line) override { m_record.outputLines.emplace_back(line); }
    void note(std::string_view line) override { m_record.notes.emplace_back(line); }

private:
    StartRecord &m_record;
};

/// Monitors as a table of work areas: the first holds the origin of a rectangle, else the
/// primary (the first one); none makes the information unreadable.
class FakeMonitors : public MonitorInfo
{
public:
    std::vector<WorkArea> areas {{0, 0, 1920, 1040}};
    std::optional<WorkArea> workAreaNearest(Point64 origin, Size64 size) override;
};

/// The whole fake platform, wired together.
struct FakeStart {
    StartRecord record;
    FakeCore core {record.steps};
    FakeStartLibrary library {core};
    FakeRunningWindows running {record};
    FakeConsole console {record};
    FakeMonitors monitors;
    FakeWindowFactory windows {record};
    FakeOutput output {record};
    std::u16string commandTail;
    Arguments arguments;
    uint32_t serviceControlResult = 0;

    int run(int handedOverExitCode = 1);
};

} // namespace runner::fakes
