/// UTF-8 one character at a time: the runner's text conversions and the stand-in core's wire
/// texts decode and encode with these. Qt-free and Win32-free.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runner {

/// The length of the valid character at `at` (inside the text), and its code point; 0 when the
/// bytes there are not a valid character (overlong forms, surrogates and values past U+10FFFF
/// are not).
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &code);

/// Appends the code point's UTF-8 form.
void appendUtf8(std::string &out, char32_t code);

} // namespace runner
