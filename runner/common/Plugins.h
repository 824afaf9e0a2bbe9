/// The native plug-ins the application's windows rely on, by name, in the order they are
/// registered: all eleven in the one window each process opens, and only the two frame texture
/// renderers in each session sub-window. Qt-free and Win32-free.
#pragma once

#include <array>
#include <string_view>

namespace runner {

inline constexpr std::string_view kFileDropPlugin = "file_drop";
inline constexpr std::string_view kMultiWindowPlugin = "multi_window";
inline constexpr std::string_view kFileDialogsPlugin = "file_dialogs";
inline constexpr std::string_view kMouseCursorsPlugin = "mouse_cursors";
inline constexpr std::string_view kGpuTexturesPlugin = "gpu_textures";
inline constexpr std::string_view kScreensPlugin = "screens";
inline constexpr std::string_view kPixelBufferTexturesPlugin = "pixel_buffer_textures";
inline constexpr std::string_view kDeepLinksPlugin = "deep_links";
inline constexpr std::string_view kUrlOpenerPlugin = "url_opener";
inline constexpr std::string_view kWindowFramePlugin = "window_frame";
inline constexpr std::string_view kWindowSizePlugin = "window_size";

inline constexpr std::array<std::string_view, 11> kWindowPlugins {kFileDropPlugin,
    kMultiWindowPlugin, kFileDialogsPlugin, kMouseCursorsPlugin, kGpuTexturesPlugin, kScreensPlugin,
    kPixelBufferTexturesPlugin, kDeepLinksPlugin, kUrlOpenerPlugin, kWindowFramePlugin,
    kWindowSizePlugin};

inline constexpr std::array<std::string_view, 2> kSubWindowPlugins {
    kPixelBufferTexturesPlugin, kGpuTexturesPlugin};

/// Where a window's engine takes its plug-ins.
class PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    virtual void registerPlugin(std::string_view name) = 0;
};

/// The eleven plug-ins of a process's one window.
void registerWindowPlugins(PluginRegistry &registry);
/// The two texture renderers of a session sub-window.
void registerSubWindowPlugins(PluginRegistry &registry);

} // namespace runner
