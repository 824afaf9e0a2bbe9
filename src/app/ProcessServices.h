/// The few objects all windows of the process share, made once by the program's main and
/// handed to every WindowContext: the core library (opened on first use, kept open for the
/// process's life), this machine's facts, the screen wake lock and the host channel.
#pragma once

#include "binding/PlatformFFI.h"

#include <memory>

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
                    std::unique_ptr<ScreenWakeLock> wakeLock,
                    std::unique_ptr<HostChannel> hostChannel);
    ~ProcessServices();

    const PlatformFFI::CoreOpener &coreOpener() const { return m_openCore; }
    PlatformFacts &facts() { return *m_facts; }
    ScreenWakeLock &wakeLock() { return *m_wakeLock; }
    HostChannel *hostChannel() { return m_hostChannel.get(); }

private:
    std::unique_ptr<CoreLibrary> m_library;
    PlatformFFI::CoreOpener m_openCore;
    std::unique_ptr<PlatformFacts> m_facts;
    std::unique_ptr<ScreenWakeLock> m_wakeLock;
    std::unique_ptr<HostChannel> m_hostChannel;
};
