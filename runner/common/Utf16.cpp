/*
 * Converts whole texts between UTF-16 and UTF-8 one character at a time, leaving the byte patterns
 * to decodeUtf8 and appendUtf8 and handling surrogate pairs itself. Each direction gives up at the
 * first invalid character and returns an empty text, so a caller cannot tell a rejected text from
 * an empty one.
 */
#include "Utf16.h"

#include "Utf8.h"

namespace runner {

namespace {

constexpr char32_t kUtf16HighFirst = 0xD800;
constexpr char32_t kUtf16LowFirst = 0xDC00;
constexpr char32_t kUtf16LowLast = 0xDFFF;

bool isHighSurrogate(char32_t unit)
{
    return unit >= kUtf16HighFirst && unit < kUtf16LowFirst;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= kUtf16LowFirst && unit <= kUtf16LowLast;
}

} // namespace

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A high surrogate consumes its low one below, so a low one met here has no partner.
        if (isLowSurrogate(unit))
            return {};
        if (!isHighSurrogate(unit)) {
            appendUtf8(out, unit);
            continue;
        }
        if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
            return {};
        const char32_t low = text[++i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        appendUtf8(out, 0x10000 + ((unit - kUtf16HighFirst) << 10) + (low - kUtf16LowFirst));
    }
    return out;
}

std::string utf8FromUtf16(const char16_t *text)
{
    return text ? utf8FromUtf16(std::u16string_view(text)) : std::string();
}

std::u16string utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = decodeUtf8(text, at, c);
        if (length == 0)
            return {};
        at += length;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // The reverse split: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D give D83D
            // and low ten bits 0x200 give DE00.
            out += static_cast<char16_t>(kUtf16HighFirst + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(kUtf16LowFirst + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

} // namespace runner
