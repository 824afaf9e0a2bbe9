/// Texts at the core's boundary are UTF-8, whatever the bytes they stand for. File names on this
/// machine and on the peer are bytes: a name that is not UTF-8 travels as wire text, where each
/// byte that is not part of a valid character (and each byte of a character in the range the
/// escape uses) becomes U+F780 + (byte - 0x80), a private-use character. The escape is undone on
/// the way back in, so a listed name names the same file when the application sends it back.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvane::core {

bool isValidUtf8(std::string_view text);
/// The byte length of the valid character at `at` (which is inside the text); 0 when the bytes
/// there are not one (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t utf8CharacterLength(std::string_view text, std::size_t at);

/// Bytes as wire text: valid UTF-8 without escape characters comes back unchanged.
std::string toWireText(std::string_view bytes);
/// Wire text back to the bytes it stands for; the inverse of toWireText.
std::string fromWireText(std::string_view text);

/// The text with every byte that is not part of a valid character replaced by U+FFFD; for
/// messages, whose bytes need not survive.
std::string validUtf8(std::string_view text);
/// The size of validUtf8(text), and validUtf8(text) written to `out` (which has room for that
/// many bytes) without allocating; returns the end of what it wrote.
std::size_t validUtf8Size(std::string_view text);
char *writeValidUtf8(std::string_view text, char *out);

/// JSON text that never throws: texts that are not UTF-8 have their bad bytes replaced. An
/// `indent` of 0 or more writes one member a line, indented by that many spaces a level.
std::string jsonText(const nlohmann::json &json, int indent = -1);
std::string jsonText(const nlohmann::ordered_json &json, int indent = -1);

} // namespace quorvane::core
