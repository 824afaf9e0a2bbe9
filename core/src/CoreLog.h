/// The stand-in's log: one line on stderr per message, "quorvane: " first. Messages carry outside
/// input (file names, peer data, paths), so control characters and bytes that are not UTF-8 are
/// written as escapes: nothing a peer names can forge a log line or drive the terminal.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quorvane::core {

/// The text with control characters (C0, DEL, C1) and stray bytes written as "\xNN".
std::string escapeControls(std::string_view text);

void logLine(std::string_view message);

/// Where log lines go instead of stderr (fuzz targets mute them); null restores stderr.
using LogSink = void (*)(std::string_view line);
void setLogSink(LogSink sink);

/// Runs `work` and logs what it throws instead of letting it out: for thread bodies and worker
/// jobs, which have no caller to take an exception (one escaping would end the whole program).
template <class Work> void runLogged(std::string_view what, Work &&work) noexcept
{
    try {
        work();
    } catch (const std::exception &error) {
        logLine(std::string(what) + " failed: " + error.what());
    } catch (...) {
        logLine(std::string(what) + " failed");
    }
}

} // namespace quorvane::core
