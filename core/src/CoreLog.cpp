/*
 * Turns each message into one finished line, with prefix, escaped text and newline, and hands it
 * whole to the sink in force or to stderr. The escaping copies well-formed UTF-8 one character at
 * a time and changes only control characters and stray bytes.
 */
#include "CoreLog.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "WireText.h"

namespace quorvane::core {

namespace {

void appendEscape(std::string &out, unsigned value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[(value >> 4) & 15];
    out += kHex[value & 15];
}

} // namespace

std::string escapeControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = uint8_t(text[at]);
        if (byte < 0x20 || byte == 0x7F) {
            appendEscape(out, byte);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            out += char(byte);
            ++at;
            continue;
        }
        // The valid character here, if any; a C1 control is U+0080 … U+009F.
        std::size_t length = utf8CharacterLength(text, at);
        // U+0085 arrives as the bytes C2 85, and its second byte equals its code point, so it is
        // written as \x85. C2 A0 is past the C1 range and is copied.
        if (length == 2 && byte == 0xC2 && uint8_t(text[at + 1]) < 0xA0) {
            appendEscape(out, uint8_t(text[at + 1])); // the control's code point
        } else if (length == 0) {
            // Only this byte is skipped, so a valid character right after it is still recognised.
            appendEscape(out, byte);
            length = 1;
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

namespace {

std::atomic<LogSink> s_sink {nullptr};

} // namespace

void setLogSink(LogSink sink)
{
    s_sink = sink;
}

void logLine(std::string_view message)
{
    const std::string line = "quorvane: " + escapeControls(message) + "\n";
    if (const LogSink sink = s_sink)
        sink(line);
    else
        std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace quorvane::core
