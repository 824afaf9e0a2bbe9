/*
 * Converts 16-byte ids to and from 36-character text, two hex digits a byte with the high half
 * first. Both directions put the hyphens before bytes 4, 6, 8 and 10, so written text parses back
 * to the same bytes.
 */
#include "Uuid.h"

namespace quorvane::core {

std::string Uuid::toString() const
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text;
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    // 32 digits and 4 hyphens: this check keeps each index below in range.
    if (text.size() != 36)
        return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    Uuid id;
    std::size_t at = 0;
    for (std::size_t i = 0; i < id.bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (text[at++] != '-')
                return std::nullopt;
        }
        const int high = nibble(text[at++]);
        const int low = nibble(text[at++]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // '3' and 'F' give 3 << 4 | 15, which is 0x3F.
        id.bytes[i] = uint8_t(high << 4 | low);
    }
    return id;
}

} // namespace quorvane::core
