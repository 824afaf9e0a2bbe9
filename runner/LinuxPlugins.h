/// The plug-ins the windows rely on, as this machine serves them: each is a facility the
/// application has in process here. The program logs the list for its first window.
#pragma once

#include <string_view>

#include "Plugins.h"

/// The facility that serves the plug-in here; empty for a plug-in this machine lacks.
std::string_view linuxFacilityOf(std::string_view plugin);

/// Logs each plug-in a window takes with the facility that serves it.
class LinuxPluginLog : public runner::PluginRegistry
{
public:
    void registerPlugin(std::string_view name) override;
};
