/// The few objects all windows of the process share, made once by the program's main and
/// handed to every WindowContext: the core library (opened on first use, kept open for the
/// process's life), this machine's facts, the screen wake lock, the host channel, the system's
/// colour scheme, the screens, the links that reach the program, the bus between windows and the
/// facility that makes sub-windows.
#pragma once

#include <memory>

#include "app/MultiWindowHost.h"
#include "app/WindowBus.h"
#include "binding/PlatformFFI.h"
#include "platform/ColorScheme.h"
#include "platform/DeepLinks.h"
#include "platform/Screens.h"

class Clock;
class ColorScheme;
class CoreLibrary;
class HostChannel;
class PlatformFacts;
class ScreenWakeLock;

class ProcessServices
{
public:
    /// This machine's implementations.
    ProcessServices();
    /// Chosen implementations, for tests.
    ProcessServices(PlatformFFI::CoreOpener openCore, std::unique_ptr<PlatformFacts> facts,
        std::unique_ptr<ScreenWakeLock> wakeLock, std::unique_ptr<HostChannel> hostChannel,
        std::unique_ptr<ColorScheme> colorScheme = {});
    ~ProcessServices();

    const PlatformFFI::CoreOpener &coreOpener() const { return m_openCore; }
    PlatformFacts &facts() { return *m_facts; }
    ScreenWakeLock &wakeLock() { return *m_wakeLock; }
    HostChannel *hostChannel() { return m_hostChannel.get(); }
    ColorScheme &colorScheme() { return *m_colorScheme; }
    Screens &screens() { return *m_screens; }
    void setScreens(std::unique_ptr<Screens> screens) { m_screens = std::move(screens); }
    /// The links of the application's scheme: the start link and those later starts hand over.
    DeepLinks &deepLinks() { return m_deepLinks; }
    /// Calls between the windows of this process.
    WindowBus &bus() { return m_bus; }
    /// The facility that makes and closes session sub-windows.
    MultiWindowHost &windows() { return m_windows; }
    /// The clock of every timer the application runs: this machine's, unless a test sets one.
    Clock &clock() { return *m_clock; }
    void setClock(Clock &clock) { m_clock = &clock; }

private:
    std::unique_ptr<CoreLibrary> m_library;
    PlatformFFI::CoreOpener m_openCore;
    std::unique_ptr<PlatformFacts> m_facts;
    std::unique_ptr<ScreenWakeLock> m_wakeLock;
    std::unique_ptr<HostChannel> m_hostChannel;
    std::unique_ptr<ColorScheme> m_colorScheme;
    std::unique_ptr<Screens> m_screens = Screens::create();
    DeepLinks m_deepLinks;
    WindowBus m_bus;
    MultiWindowHost m_windows;
    Clock *m_clock;
};
