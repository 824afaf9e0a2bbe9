/*
 * Splits the process's command line with CommandLineToArgvW and converts each argument after the
 * program's name to UTF-8.
 */
#include "CommandLine.h"

#include "Utf16.h"
#include "WinApi.h"

std::string Utf8FromUtf16(const wchar_t *text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return runner::utf8FromUtf16(reinterpret_cast<const char16_t *>(text));
}

std::vector<std::string> GetCommandLineArguments()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromUtf16(split[i]));
    // The pointers and their texts share this one block, so it is freed after the last conversion.
    LocalFree(split);
    return arguments;
}
