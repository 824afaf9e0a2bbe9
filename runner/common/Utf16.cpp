#include "Utf16.h"

#include <cstdint>
#include <optional>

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

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// One code point of UTF-8 from `text` at `at` (moved past it); nothing when it is malformed,
/// overlong, a surrogate or beyond U+10FFFF.
std::optional<char32_t> readUtf8(std::string_view text, size_t &at)
{
    const auto lead = static_cast<uint8_t>(text[at]);
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at <= static_cast<size_t>(extra))
        return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= kUtf16HighFirst && c <= kUtf16LowLast))
        return std::nullopt;
    at += extra + 1;
    return c;
}

} // namespace

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isLowSurrogate(unit))
            return {};
        if (!isHighSurrogate(unit)) {
            appendUtf8(out, unit);
            continue;
        }
        if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
            return {};
        const char32_t low = text[++i];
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
        const std::optional<char32_t> c = readUtf8(text, at);
        if (!c)
            return {};
        if (*c < 0x10000) {
            out += static_cast<char16_t>(*c);
        } else {
            out += static_cast<char16_t>(kUtf16HighFirst + ((*c - 0x10000) >> 10));
            out += static_cast<char16_t>(kUtf16LowFirst + ((*c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

} // namespace runner
