// What typing and pasting in a remote terminal sends to the peer's shell.

#include "models/terminal/TerminalInputEncoding.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

using namespace Qt::StringLiterals;

namespace {

// Compares the text handed in with the text that would be sent, row by row, without a terminal.
// Typed text passes through prepareTerminalInputPayload(), where Control maps one character to its
// control code and Alt then puts an escape in front. Pasted text ignores both modifiers and is
// wrapped in markers when bracketed paste is on, after markers inside it have been removed.
const QString kEsc(QChar(0x1b));

// Builds a one-character string even for code 0, so the row for Ctrl+Space expects a real NUL and
// not an empty text.
QString ch(char16_t code)
{
    return QString(QChar(code));
}

} // namespace

TEST(TerminalInputEncoding, ControlAndAltOnOneTypedCharacter)
{
    // Three emoji joined by two zero-width joiners: five code points and eight UTF-16 units, but
    // one character to the user.
    const QString familyEmoji = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    struct Case {
        const char *what;
        QString text;
        bool ctrl;
        bool alt;
        QString sent;
    };
    // For letters the control code is the low five bits: c is 0x63 and C is 0x43, and both give
    // 0x03. The slash breaks that pattern, as its low bits are 0x0f while 0x1f is expected, and
    // the digit 1 has to pass unchanged although its low bits would give 0x11.
    const Case cases[] = {
        {"ctrl+c", u"c"_s, true, false, ch(0x03)},
        {"ctrl+C", u"C"_s, true, false, ch(0x03)},
        {"ctrl+a", u"a"_s, true, false, ch(0x01)},
        {"ctrl+z", u"z"_s, true, false, ch(0x1a)},
        {"ctrl+space", u" "_s, true, false, ch(0x00)},
        {"ctrl+/", u"/"_s, true, false, ch(0x1f)},
        {"ctrl+_", u"_"_s, true, false, ch(0x1f)},
        {"ctrl+[", u"["_s, true, false, ch(0x1b)},
        {"ctrl+backslash", u"\\"_s, true, false, ch(0x1c)},
        {"ctrl+]", u"]"_s, true, false, ch(0x1d)},
        {"ctrl+^", u"^"_s, true, false, ch(0x1e)},
        {"ctrl+1 has no control code", u"1"_s, true, false, u"1"_s},
        {"ctrl+é has no control code", u"é"_s, true, false, u"é"_s},
        {"alt+x", u"x"_s, false, true, kEsc + u"x"_s},
        {"ctrl+alt+c", u"c"_s, true, true, kEsc + ch(0x03)},
        {"alt on two characters", u"ab"_s, false, true, u"ab"_s},
        {"ctrl on two characters", u"ab"_s, true, false, u"ab"_s},
        {"a typed control character", ch(0x03), true, true, ch(0x03)},
        {"DEL", ch(0x7f), false, true, ch(0x7f)},
        {"ctrl on an emoji of several code points", familyEmoji, true, false, familyEmoji},
        {"alt on an emoji of several code points", familyEmoji, false, true, kEsc + familyEmoji},
        {"no modifiers", u"c"_s, false, false, u"c"_s},
        {"empty text", QString(), true, true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are passed as Alt, bracketed paste, Control, which is not the order of the
        // fields in Case. Swapping them would still compile.
        EXPECT_EQ(prepareTerminalInputPayload(
                      c.text, c.alt, false, c.ctrl, TerminalInputSource::keyboard),
            c.sent);
    }
    EXPECT_TRUE(shouldApplyTerminalInputModifiers(familyEmoji)) << "one user-perceived character";
    // The e and its combining accent count as one character; the x makes it two, so modifiers do
    // not apply.
    EXPECT_FALSE(shouldApplyTerminalInputModifiers(u"e\u0301x"_s));
}

TEST(TerminalInputEncoding, PastesAreWrappedOnlyInBracketedPasteMode)
{
    EXPECT_EQ(
        prepareTerminalInputPayload(u"ls -l\n"_s, true, true, true, TerminalInputSource::paste),
        kEsc + u"[200~ls -l\n"_s + kEsc + u"[201~"_s)
        << "wrapped even with Control and Alt held";
    EXPECT_EQ(
        prepareTerminalInputPayload(u"c"_s, false, false, true, TerminalInputSource::paste), u"c"_s)
        << "no modifiers on a paste";
    EXPECT_EQ(terminalPastePayload(kEsc + u"[201~x"_s, false), kEsc + u"[201~x"_s)
        << "without bracketed paste the text goes as it is";
}

TEST(TerminalInputEncoding, APasteCannotLeavePasteModeEarly)
{
    const QString end = kEsc + u"[201~"_s;
    const QString start = kEsc + u"[200~"_s;
    // In the last row, taking out the inner marker joins "ESC[20" and "1~" into a new end marker.
    // A single pass would leave it in, so removal has to go on until no marker is found.
    const std::pair<const char *, QString> cases[] = {
        {"an end marker", u"echo safe"_s + end + u"rm -rf ~\n"_s},
        {"a start marker", start + u"x"_s + start},
        {"markers everywhere", end + end + start + u"y"_s + end},
        {"a marker that forms once another is gone", kEsc + u"[20"_s + end + u"1~"_s},
    };
    for (const auto &[what, text] : cases) {
        SCOPED_TRACE(what);
        const QString sent = terminalPastePayload(text, true);
        ASSERT_TRUE(sent.startsWith(start));
        ASSERT_TRUE(sent.endsWith(end));
        // Cuts off the outer pair of markers, so what remains is what the shell receives as pasted
        // text.
        const QString inner = sent.mid(start.size(), sent.size() - start.size() - end.size());
        EXPECT_FALSE(inner.contains(end));
        EXPECT_FALSE(inner.contains(start));
    }
    // Just the marker goes; the text on both sides closes up and keeps its newline.
    EXPECT_EQ(terminalPastePayload(u"echo safe"_s + end + u"rm\n"_s, true),
        start + u"echo saferm\n"_s + end);
}
