// The stub core's start settings, from the environment (the stub has no config file):
//   QUORVANE_MAIN_ARGS              "null" for no window, else the extra arguments one per line
//   QUORVANE_DISABLE_INSTALLATION   "1" disables installing
//   QUORVANE_APP_NAME               the application's name ("Velthar")

#include <cstdlib>

#include "StartSettings.h"

namespace quorvane::start {

namespace {

std::string environmentText(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

StartSettings currentStartSettings()
{
    StartSettings settings;
    const std::string mainArgs = environmentText("QUORVANE_MAIN_ARGS");
    if (mainArgs == "null") {
        settings.mainArgs.reset();
    } else if (!mainArgs.empty()) {
        size_t from = 0;
        for (size_t end = mainArgs.find('\n');; end = mainArgs.find('\n', from)) {
            settings.mainArgs->push_back(mainArgs.substr(from, end - from));
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
    }
    settings.disableInstallation = environmentText("QUORVANE_DISABLE_INSTALLATION") == "1";
    if (const std::string name = environmentText("QUORVANE_APP_NAME"); !name.empty())
        settings.appName = name;
    return settings;
}

} // namespace quorvane::start
