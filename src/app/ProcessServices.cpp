/*
 * Holds the objects the whole process shares, either this machine's own or ones passed in. The
 * core library is the exception: the opener made by the default constructor loads it on the first
 * call and hands out the same one afterwards.
 */
#include "ProcessServices.h"

#include <QCoreApplication>

#include "binding/CoreLibrary.h"
#include "common/Clock.h"
#include "common/Links.h"
#include "platform/ColorScheme.h"
#include "platform/HostChannel.h"
#include "platform/PlatformFacts.h"
#include "platform/ScreenWakeLock.h"

ProcessServices::ProcessServices()
    : m_facts(PlatformFacts::create())
    , m_wakeLock(ScreenWakeLock::create())
    , m_hostChannel(HostChannel::create())
    , m_colorScheme(ColorScheme::create())
    , m_deepLinks(kLinkScheme, QCoreApplication::arguments().mid(1))
    , m_clock(&Clock::system())
{
    // The lambda captures this, and m_library keeps ownership of what it returns.
    m_openCore = [this]() -> CoreSymbolSource & {
        if (!m_library)
            m_library = CoreLibrary::open();
        return *m_library;
    };
}

ProcessServices::ProcessServices(PlatformFFI::CoreOpener openCore,
    std::unique_ptr<PlatformFacts> facts, std::unique_ptr<ScreenWakeLock> wakeLock,
    std::unique_ptr<HostChannel> hostChannel, std::unique_ptr<ColorScheme> colorScheme)
    : m_openCore(std::move(openCore))
    , m_facts(std::move(facts))
    , m_wakeLock(std::move(wakeLock))
    , m_hostChannel(std::move(hostChannel))
    , m_colorScheme(colorScheme ? std::move(colorScheme) : ColorScheme::create())
    , m_deepLinks(kLinkScheme, {})
    , m_clock(&Clock::system())
{
}

// Defined here, where the types the header only declares are complete. m_library is declared
// first, so it is destroyed last.
ProcessServices::~ProcessServices() = default;
