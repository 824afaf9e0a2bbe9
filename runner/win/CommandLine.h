/// The process's command line as the application takes it: split by the Windows rules, the
/// program left out, each argument as UTF-8.
#pragma once

#include <string>
#include <vector>

/// The arguments after the program; empty when the command line cannot be split.
std::vector<std::string> GetCommandLineArguments();

/// A NUL-terminated UTF-16 text as UTF-8; empty for null or for a text that is not valid UTF-16
/// (an unpaired surrogate): such an argument is passed on as an empty text.
std::string Utf8FromUtf16(const wchar_t *text);
