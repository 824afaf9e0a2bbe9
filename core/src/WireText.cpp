#include "WireText.h"

#include <algorithm>
#include <cstdint>

#include "Utf8.h"

namespace quorvane::core {

namespace {

/// The escape characters: U+F780 … U+F7FF, one per byte 0x80 … 0xFF.
constexpr char32_t kEscapeBase = 0xF700;
constexpr char32_t kFirstEscape = 0xF780;
constexpr char32_t kLastEscape = 0xF7FF;
/// U+FFFD, which stands for a byte that is not part of a valid character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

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
        const std::size_t length = runner::decodeUtf8(text, at, code);
        visit(at, length, length > 0 ? code : char32_t(0));
        at += length > 0 ? length : 1;
    }
}

} // namespace

std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    char32_t code = 0;
    return runner::decodeUtf8(text, at, code);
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
            runner::appendUtf8(out, kEscapeBase + uint8_t(bytes[at + i]));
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
