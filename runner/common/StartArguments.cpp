/*
 * Makes the start-up decisions that rest on argument lists, with functions that share no state.
 * The command line is tested for a new instance, stripped of the installation switch, read for a
 * role and joined with the texts copied from the core. Order matters to a caller: the role comes
 * from the first argument, so dropping the installation switch beforehand changes the answer.
 */
#include "StartArguments.h"

#include <algorithm>

namespace runner {

bool startsOwnProcess(const Arguments &arguments)
{
    return std::any_of(arguments.cbegin(), arguments.cend(), [](const std::string &argument) {
        return std::find(kNewInstanceArguments.cbegin(), kNewInstanceArguments.cend(), argument)
            != kNewInstanceArguments.cend();
    });
}

void dropInstallArguments(Arguments &arguments)
{
    // Relies on "--install" staying first in kNewInstanceArguments; reordering that array would
    // remove "--cm" here instead.
    std::erase(arguments, std::string(kNewInstanceArguments[0]));
}

RoleFlags roleFlagsOf(const Arguments &arguments)
{
    if (arguments.empty())
        return {};
    const std::string_view first = arguments.front();
    // Prefix tests, unlike the exact match in startsOwnProcess: a first argument "--cmx" sets
    // connectionManager but does not start its own process.
    return {first.starts_with("--cm"), first.starts_with("--install")};
}

std::u16string windowTitle(std::u16string_view appName, RoleFlags role)
{
    std::u16string title(appName);
    if (role.connectionManager)
        title += u" - Connection Manager";
    else if (role.installer)
        title += u" - Install";
    return title;
}

Arguments entryPointArguments(const Arguments &commandLine, const Arguments &core)
{
    Arguments all = commandLine;
    all.insert(all.end(), core.cbegin(), core.cend());
    return all;
}

Arguments copyCoreArguments(char *const *array, int32_t count, std::string &problem)
{
    Arguments copied;
    if (!array || count <= 0) {
        if (count < 0)
            problem = "the core answered a negative count of arguments (" + std::to_string(count)
                + "); none were taken";
        return copied;
    }
    const int32_t taken = std::min(count, kMaxCoreArguments);
    for (int32_t i = 0; i < taken; ++i) {
        // With a count of 5 and a null at index 2, two texts are kept and `problem` names both
        // numbers.
        if (!array[i]) {
            problem = "the core answered " + std::to_string(count) + " arguments but only "
                + std::to_string(i) + " texts; the rest were dropped";
            return copied;
        }
        copied.emplace_back(array[i]);
    }
    if (taken < count)
        problem = "the core answered " + std::to_string(count) + " arguments; only the first "
            + std::to_string(taken) + " were taken";
    return copied;
}

} // namespace runner
