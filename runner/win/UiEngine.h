/// The UI engine as the Windows program embeds it: a view controller (engine plus view) made
/// for a project, the engine's plug-in registrar, its host-channel messenger and its frame
/// callbacks. The real engine is a platform library; this build links a plain one
/// (PlainViewEngine.cpp) that draws a simple view and reports its first frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "HostChannelCalls.h"
#include "Plugins.h"
#include "StartArguments.h"
#include "WinApi.h"

/// The application the engine runs: its data paths, relative to the program's folder, and its
/// entry-point arguments.
struct EngineProject {
    std::wstring assetsPath;
    std::wstring localeDataPath;
    std::wstring applicationPath;
    runner::Arguments entryPointArguments;

    /// The project of the data folder `dataFolder` ("data").
    static EngineProject inDataFolder(const std::wstring &dataFolder, runner::Arguments arguments);
};

/// A call on the host channel: its method and decoded arguments; the answer goes to `reply`.
using HostChannelHandler
    = std::function<runner::HostReply(std::string_view method, const runner::HostValue &arguments)>;

class UiEngine : public runner::PluginRegistry
{
public:
    /// Registers the plug-in of that name with the engine's registrar for it.
    void registerPlugin(std::string_view name) override = 0;
    /// Opens a method channel of that name on the engine's messenger.
    virtual void setHostChannelHandler(std::string_view channel, HostChannelHandler handler) = 0;
    /// Runs once the engine drew its next frame.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    virtual void reloadSystemFonts() = 0;
    /// The multi-window plug-in's export: runs for every sub-window engine it creates.
    virtual void setSubWindowCreatedCallback(
        std::function<void(runner::PluginRegistry &registry)> callback)
        = 0;
};

class UiViewController
{
public:
    virtual ~UiViewController() = default;

    /// The engine and its view of `width` by `height` pixels; either may be missing when the
    /// engine could not start.
    static std::unique_ptr<UiViewController> create(
        int width, int height, const EngineProject &project);

    virtual UiEngine *engine() = 0;
    virtual HWND view() = 0;
    /// The engine's hook into the top-level window's messages: a result when it handled one.
    virtual std::optional<LRESULT> handleTopLevelWindowProc(
        HWND window, UINT message, WPARAM wparam, LPARAM lparam)
        = 0;
    virtual void forceRedraw() = 0;
};

/// Has the engine write to the process's (re)opened standard streams.
void resyncEngineOutputStreams();

/// The WM_COPYDATA tag of a command line handed to a running window's deep-link facility.
inline constexpr ULONG_PTR kDeepLinkCopyDataTag = 0x564C4E4B; // "VLNK"
