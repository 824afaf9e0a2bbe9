/*
 * Looks up, by exact name, which in-process facility stands behind a plug-in, and logs the answer.
 * LinuxPluginLog is handed one name at a time and loads nothing itself. An empty facility is the
 * sign for "not served" and turns the debug line into a warning.
 */
#include "LinuxPlugins.h"

#include <array>
#include <utility>

#include <QString>

#include "common/Logging.h"

namespace {

// The size is part of the type: a twelfth row does not compile until 11 is raised, while too large
// a size leaves rows of empty views at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kLinuxFacilities {{
    {runner::kFileDropPlugin, "Qt's drag and drop"},
    {runner::kMultiWindowPlugin, "MultiWindowHost"},
    {runner::kFileDialogsPlugin, "Qt's file dialogs"},
    {runner::kMouseCursorsPlugin, "Qt's cursors"},
    {runner::kGpuTexturesPlugin, "GpuTextureRenderer"},
    {runner::kScreensPlugin, "Screens"},
    {runner::kPixelBufferTexturesPlugin, "the session's frame buffer"},
    {runner::kDeepLinksPlugin, "DeepLinks and SingleInstance"},
    {runner::kUrlOpenerPlugin, "Qt's desktop services"},
    {runner::kWindowFramePlugin, "WindowManager"},
    {runner::kWindowSizePlugin, "WindowManager"},
}};

} // namespace

std::string_view linuxFacilityOf(std::string_view plugin)
{
    for (const auto &[name, facility] : kLinuxFacilities) {
        if (name == plugin)
            return facility;
    }
    return {};
}

void LinuxPluginLog::registerPlugin(std::string_view name)
{
    const std::string_view facility = linuxFacilityOf(name);
    const QString plugin = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (facility.empty()) {
        qCWarning(lcApp).noquote() << "no facility here serves the plug-in" << plugin;
        return;
    }
    qCDebug(lcApp).noquote() << "plug-in" << plugin << "is served by"
                             << QString::fromUtf8(
                                    facility.data(), static_cast<qsizetype>(facility.size()));
}
