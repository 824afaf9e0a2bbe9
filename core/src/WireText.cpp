#include "WireText.h"

#include <algorithm>
#include <cstdint>

namespace quorvane::core {

namespace {

/// The escape characters: U+F780 … U+F7FF, one per byte 0x80 … 0xFF.
constexpr char32_t kEscapeBase = 0xF700;
constexpr char32_t kFirstEscape = 0xF780;
constexpr char32_t kLastEscape = 0xF7FF;
/// U+FFFD, which stands for a byte that is not part of a valid character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// The length of the valid character at `at`, and its code point; 0 when the bytes there are not
/// a valid character (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t decodeOne(std::string_view text, std::size_t at, char32_t &code)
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
        code = (code << 6) | (byte(i) & 0x3F);
    }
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

bool isEscape(char32_t code)
{
    return code >= kFirstEscape && code <= kLastEscape;
}

/// Calls `visit(at, length, code)` for each valid character of the text, and
/// `visit(at, 0, 0)` for each byte that is not part of one.
template <class Visit> void forEachCharacter(std::string_view text, Visit &&visit)
{
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = decodeOne(text, at, code);
        visit(at, length, length > 0 ? code : char32_t(0));
        at += length > 0 ? length : 1;
    }
}

} // namespace

std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    char32_t code = 0;
    return decodeOne(text, at, code);
}

bool isValidUtf8(std::string_view text)
{
    bool valid = true;
    forEachCharacter(
        text, [&](std::size_t, std::size_t length, char32_t) { valid = valid && length > 0; });
    return valid;
}

std::string toWireText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    forEachCharacter(bytes, [&](std::size_t at, std::size_t length, char32_t code) {
        if (length > 0 && !isEscape(code)) {
            out.append(bytes.substr(at, length));
            return;
        }
        // A stray byte, or each byte of an escape character that was there already.
        for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
            appendUtf8(out, kEscapeBase + uint8_t(bytes[at + i]));
    });
    return out;
}

std::string fromWireText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    forEachCharacter(text, [&](std::size_t at, std::size_t length, char32_t code) {
        if (length > 0 && isEscape(code))
            out += char(uint8_t(code - kEscapeBase));
        else
            out.append(text.substr(at, std::max<std::size_t>(length, 1)));
    });
    return out;
}

std::size_t validUtf8Size(std::string_view text)
{
    std::size_t size = 0;
    forEachCharacter(text, [&](std::size_t, std::size_t length, char32_t) {
        size += length > 0 ? length : kReplacement.size();
    });
    return size;
}

char *writeValidUtf8(std::string_view text, char *out)
{
    forEachCharacter(text, [&](std::size_t at, std::size_t length, char32_t) {
        const std::string_view piece = length > 0 ? text.substr(at, length) : kReplacement;
        out = std::copy(piece.begin(), piece.end(), out);
    });
    return out;
}

std::string validUtf8(std::string_view text)
{
    std::string out(validUtf8Size(text), '\0');
    writeValidUtf8(text, out.data());
    return out;
}

std::string jsonText(const nlohmann::json &json, int indent)
{
    return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonText(const nlohmann::ordered_json &json, int indent)
{
    return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace quorvane::core
