/// What the program makes of its command line before the window opens: which arguments start
/// a process of their own, the installation switch, the window's role flags and title, and the
/// entry-point arguments handed to the application. Qt-free and Win32-free.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

using Arguments = std::vector<std::string>;

/// An argument equal to one of these always starts a process of its own.
inline constexpr std::array<std::string_view, 2> kNewInstanceArguments {"--install", "--cm"};

/// The application's name when the core names none.
inline constexpr std::u16string_view kDefaultAppName = u"Quorvane";

/// Whether any argument is exactly one of kNewInstanceArguments.
bool startsOwnProcess(const Arguments &arguments);

/// Removes every argument exactly equal to "--install", keeping the order of the rest.
void dropInstallArguments(Arguments &arguments);

/// The window's role, from the first argument only (prefix tests).
struct RoleFlags {
    bool connectionManager = false;
    bool installer = false;
};
RoleFlags roleFlagsOf(const Arguments &arguments);

/// The connection manager's and the installer's titles carry their role after the name.
std::u16string windowTitle(std::u16string_view appName, RoleFlags role);

/// The command-line arguments followed by the core's, each list in its own order.
Arguments entryPointArguments(const Arguments &commandLine, const Arguments &core);

/// More arguments than a command line can hold (Windows caps one at 32767 UTF-16 units): a
/// count beyond this comes from a broken core.
inline constexpr int32_t kMaxCoreArguments = 32768;

/// The texts of the array the core's start call returned, copied in order. A negative count
/// copies nothing; copying stops at a null entry and after kMaxCoreArguments, so a count larger
/// than the array does not read past its end. `problem` says why fewer than `count` were copied.
Arguments copyCoreArguments(char *const *array, int32_t count, std::string &problem);

} // namespace runner
