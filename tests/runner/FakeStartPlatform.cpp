/*
 * Plays the core, the running window and the monitors for one start-up and collects the steps in a
 * shared list, so a test can check their order. The core's exports are plain C functions with no
 * context argument, so they reach the test's settings through one static pointer that FakeCore
 * sets when built and clears when destroyed. A FakeCore must therefore be alive whenever an export
 * is called. FakeStart::run ties the fakes into a platform and hands it to runStartup.
 */
#include "FakeStartPlatform.h"

#include <cstring>

namespace runner::fakes {

namespace {

FakeCore *s_fakeCore = nullptr;

class FakeRunningWindow : public RunningWindow
{
public:
    // The record is held by reference and must outlive the window, while the arguments are the
    // window's own copy.
    FakeRunningWindow(StartRecord &record, bool takes, Arguments arguments)
        : m_record(record)
        , m_takes(takes)
        , m_arguments(std::move(arguments))
    {
    }
    void bringForward() override { m_record.steps.push_back("bring forward"); }
    bool handOver() override
    {
        m_record.steps.push_back("hand over");
        // The arguments are recorded even when the window then refuses them.
        m_record.handedArguments = m_arguments;
        return m_takes;
    }

private:
    StartRecord &m_record;
    bool m_takes;
    Arguments m_arguments;
};

// Nothing is released here, since the array and its texts belong to FakeCore; the pointer and
// count are kept so a test can compare them with what was handed out.
void fakeFreeArgs(char **array, int32_t count)
{
    s_fakeCore->calls.push_back("free_c_args");
    ++s_fakeCore->freeCalls;
    s_fakeCore->freedArray = array;
    s_fakeCore->freedCount = count;
}

int32_t fakeDisableInstallation()
{
    s_fakeCore->calls.push_back("quorvane_is_disable_installation");
    return s_fakeCore->disableInstallation;
}

int32_t fakeAppName(char16_t *buffer, int32_t capacity)
{
    s_fakeCore->calls.push_back("get_quorvane_app_name");
    const std::u16string &name = s_fakeCore->appName;
    // At most capacity units are copied and no terminator is added: a capacity of 4 turns
    // "Velthar" into "Velt". The returned number is set by the test and does not depend on the
    // copy.
    for (int32_t i = 0; i < capacity && i < static_cast<int32_t>(name.size()); ++i)
        buffer[i] = name[i];
    return s_fakeCore->appNameResult;
}

} // namespace

char **fakeMainArgs(int32_t *count)
{
    FakeCore &core = *s_fakeCore;
    core.calls.push_back("quorvane_core_main_args");
    // The caller's initial value is saved before it is overwritten; when no list is answered, it
    // is left as it was.
    core.countBeforeCall = *count;
    if (core.answersNoList)
        return nullptr;
    for (const std::string &text : core.mainArgs) {
        // Each text has its own heap block, so the pointers in the array stay valid while the list
        // of blocks grows.
        core.m_texts.push_back(std::make_unique<char[]>(text.size() + 1));
        std::memcpy(core.m_texts.back().get(), text.c_str(), text.size() + 1);
        core.m_array.push_back(core.m_texts.back().get());
    }
    // The null entry is not part of the default count: two texts give three entries and a count of
    // 2.
    if (core.nullTerminated)
        core.m_array.push_back(nullptr);
    *count = core.answeredCount.value_or(static_cast<int32_t>(core.mainArgs.size()));
    // The address is taken after the last entry is added, because growing the vector could move
    // the array.
    core.handedOut = core.m_array.data();
    return core.handedOut;
}

FakeCore::FakeCore(std::vector<std::string> &steps)
    : calls(steps)
{
    // A second core built while this one lives would take over the pointer, and destroying either
    // would clear it.
    s_fakeCore = this;
}

FakeCore::~FakeCore()
{
    s_fakeCore = nullptr;
}

CoreStartExports FakeCore::exports() const
{
    // A switched-off export is handed over as null, which is how a test makes it missing.
    return {hasMainArgs ? &fakeMainArgs : nullptr, hasFreeArgs ? &fakeFreeArgs : nullptr,
        hasDisableInstallation ? &fakeDisableInstallation : nullptr,
        hasAppName ? &fakeAppName : nullptr};
}

std::unique_ptr<RunningWindow> FakeRunningWindows::find(
    std::u16string_view appName, const Arguments &arguments)
{
    m_record.steps.push_back("find running window");
    m_record.searchedTitle = appName;
    if (!running)
        return nullptr;
    return std::make_unique<FakeRunningWindow>(m_record, takesHandOver, arguments);
}

std::optional<WorkArea> FakeMonitors::workAreaNearest(Point64 origin, Size64)
{
    if (areas.empty())
        return std::nullopt;
    // The right and bottom edges are exclusive: with an area from 0 to 1920, x = 1919 is inside
    // and 1920 is not. The size plays no part in the choice.
    for (const WorkArea &area : areas) {
        if (origin.x >= area.left && origin.x < area.right && origin.y >= area.top
            && origin.y < area.bottom)
            return area;
    }
    return areas.front();
}

int FakeStart::run(int handedOverExitCode)
{
    // The two lambdas read their results when called, and their steps enter the record only if the
    // start-up asks for them.
    StartupPlatform platform {commandTail,
        [this] {
            record.steps.push_back("service control");
            return serviceControlResult;
        },
        library,
        [this] {
            record.steps.push_back("command line");
            return arguments;
        },
        running, console, monitors, windows, output, handedOverExitCode};
    return runStartup(platform);
}

} // namespace runner::fakes
