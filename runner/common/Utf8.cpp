/*
 * Decodes and encodes single UTF-8 characters by their bit patterns. The decoder checks what it
 * reads, while the encoder writes whatever code it is given, so its callers must pass a valid code
 * point.
 */
#include "Utf8.h"

#include <cstdint>

namespace runner {

std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &code)
{
    const auto byte = [&](std::size_t i) { return uint8_t(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        // `min` is the smallest code that needs this many bytes; the check after the loop uses it
        // to refuse overlong forms.
        length = 2, code = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC, six bits a byte.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the minimum 0x80, and is refused. `code` has been written by
    // then, so it means nothing when the answer is 0.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(std::string &out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace runner
