// Texts at the core's boundary: names that are not UTF-8 travel as wire text and come back as
// the same bytes; log lines carry no control characters.

#include "WireText.h"

#include <gtest/gtest.h>
#include <string>

#include "CoreLog.h"
#include "TransferRun.h"

using namespace quorvane::core;

// Checks three treatments of text that may hold arbitrary bytes. Wire text is reversible:
// toWireText gives valid UTF-8 and fromWireText restores the exact bytes. validUtf8 and jsonText
// only replace what is broken, and escapeControls makes control characters visible for the log.
// The last test decides which relative names may be joined to a receiving folder.
TEST(WireText, EveryNameTravelsAsUtf8AndComesBackAsItsBytes)
{
    const struct {
        const char *what;
        std::string bytes;
        // False also for "x\xEF\x9E\x80y", which is valid UTF-8 but holds a character the wire
        // form uses as an escape. Left as it is, it could be read back as an escaped byte instead
        // of itself.
        bool unchanged;
    } cases[] = {
        {"plain", "report.txt", true},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.jpg", true},
        {"Latin-1 byte", "caf\xE9.jpg", false},
        {"lone continuation", "a\x80z", false},
        {"cut short", "end\xE2\x82", false},
        {"overlong slash",
            "a\xC0\xAF"
            "b",
            false},
        {"surrogate", "\xED\xA0\x80", false},
        {"an escape character itself", "x\xEF\x9E\x80y", false},
        {"empty", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wire = toWireText(c.bytes);
        EXPECT_TRUE(isValidUtf8(wire));
        EXPECT_EQ(wire == c.bytes, c.unchanged);
        EXPECT_EQ(fromWireText(wire), c.bytes);
        EXPECT_TRUE(isValidUtf8(validUtf8(c.bytes)));
    }
    // Replacement loses the byte: \xE9 turns into U+FFFD and cannot be recovered, unlike in wire
    // text.
    EXPECT_EQ(validUtf8("caf\xE9"), "caf\xEF\xBF\xBD");
    EXPECT_EQ(jsonText(nlohmann::json {{"name", "caf\xE9"}}), "{\"name\":\"caf\xEF\xBF\xBD\"}")
        << "a dump that never throws";
}

TEST(WireText, LogLinesEscapeControlCharacters)
{
    // Controls become a backslash, "x" and two hex digits. U+009B, stored as C2 9B, and a raw 9B
    // byte both give \x9b, while the two bytes of "é" stay. The split literal keeps "31" from
    // being read as more digits of the hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"line\nquorvane: forged", "line\\x0aquorvane: forged"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"tab\tbell\a del\x7f", "tab\\x09bell\\x07 del\\x7f"},
        {"c1 \xC2\x9B"
         "31m",
            "c1 \\x9b31m"},
        {"raw \x9b byte", "raw \\x9b byte"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto &[text, logged] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(escapeControls(text), logged);
    }
}

TEST(WireText, NamesAFolderSendsArriveUnderStayInsideIt)
{
    // Depth counts at each step: "sub/../../escape.txt" goes down one and up two, so it ends
    // outside. "sub/.." ends at the folder itself and names no file in it, so it is refused like
    // the empty name.
    const std::pair<const char *, bool> cases[] = {
        {"a.txt", true},
        {"sub/deep/c.txt", true},
        {"./a.txt", true},
        {"", false},
        {"/etc/passwd", false},
        {"../escape.txt", false},
        {"sub/../../escape.txt", false},
        {"sub/..", false},
        {"..", false},
    };
    for (const auto &[name, safe] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TransferRun::isSafeRelativeName(name), safe);
    }
}
