/// Text conversions of the program's command line and titles: Windows hands out UTF-16, the
/// application takes UTF-8. Qt-free and Win32-free, so both programs and the tests share them.
#pragma once

#include <string>
#include <string_view>

namespace runner {

/// The UTF-8 form of a UTF-16 text, with exactly the converted characters. A text that is not
/// valid UTF-16 (an unpaired surrogate) gives an empty text, never a partly converted one.
std::string utf8FromUtf16(std::u16string_view text);
/// The same for a NUL-terminated text; a null pointer gives an empty text.
std::string utf8FromUtf16(const char16_t *text);

/// The UTF-16 form of a UTF-8 text; a text that is not valid UTF-8 gives an empty text.
std::u16string utf16FromUtf8(std::string_view text);

} // namespace runner
