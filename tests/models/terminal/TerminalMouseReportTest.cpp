// Mouse reports in the four encodings (modifier bits, motion, releases, the legacy coordinate
// limits) and which events each tracking mode reports.

#include "models/terminal/TerminalMouseReport.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

using namespace Qt::StringLiterals;

namespace {

using Enc = TerminalMouseEncoding;
using Track = TerminalMouseTracking;

// Taking numeric code points keeps the expected bytes readable as numbers and lets a NUL stand in
// the middle: chars({32, 0, 33}) is three characters long, where a plain C string would end at the
// zero.
QString chars(std::initializer_list<char32_t> codes)
{
    QString text;
    for (char32_t code : codes)
        text += QString::fromUcs4(&code, 1);
    return text;
}

} // namespace

TEST(TerminalMouseReport, EncodesEveryEncodingWithModifiersMotionAndRelease)
{
    // The rows below pin these values: Ctrl adds 16, Shift adds 4 and motion adds 32, so a Ctrl
    // drag is 16 + 32 = 48.
    const int ctrl = terminalModifierCode(Qt::ControlModifier);
    const int shift = terminalModifierCode(Qt::ShiftModifier);
    // Cells count from zero and reports from one, so {4, 2} becomes 5;3. The normal and UTF-8
    // forms also add 32 to every value: column 222 gives 222 + 1 + 32 = 255, the last that fits
    // one byte, and row 2014 gives 2047, the last that fits two UTF-8 bytes. A release keeps its
    // button in SGR and ends in "m"; the normal and urxvt forms put 3 in the low two bits instead,
    // so Ctrl with button 2 is sent as 32 + 16 + 3.
    const struct {
        Enc encoding;
        int code;
        TerminalCellPos cell;
        bool release;
        QString text;
    } rows[] = {
        // A drag with Ctrl held from the second move on: press, motion, release.
        {Enc::sgr, 0, {0, 0}, false, u"\x1b[<0;1;1M"_s},
        {Enc::sgr, ctrl + kTerminalMouseMotion, {4, 2}, false, u"\x1b[<48;5;3M"_s},
        {Enc::sgr, ctrl, {4, 2}, true, u"\x1b[<16;5;3m"_s},
        {Enc::normal, 0, {0, 0}, false, u"\x1b[M"_s + chars({32, 33, 33})},
        {Enc::normal, 0, {0, 0}, true, u"\x1b[M"_s + chars({35, 33, 33})},
        {Enc::normal, ctrl + 2, {1, 0}, true, u"\x1b[M"_s + chars({32 + 16 + 3, 34, 33})},
        {Enc::urxvt, shift, {0, 0}, false, u"\x1b[36;1;1M"_s},
        {Enc::urxvt, shift, {0, 0}, true, u"\x1b[39;1;1M"_s},
        {Enc::utf8, kTerminalMouseWheelUp, {9, 9}, false, u"\x1b[M"_s + chars({96, 42, 42})},
        // The legacy limits: 223 (normal) and 2015 (UTF-8), NUL beyond.
        {Enc::normal, 0, {222, 0}, false, u"\x1b[M"_s + chars({32, 255, 33})},
        {Enc::normal, 0, {223, 0}, false, u"\x1b[M"_s + chars({32, 0, 33})},
        {Enc::utf8, 0, {0, 2014}, false, u"\x1b[M"_s + chars({32, 33, 2047})},
        {Enc::utf8, 0, {0, 2015}, false, u"\x1b[M"_s + chars({32, 33, 0})},
        {Enc::sgr, 0, {4000, 3000}, false, u"\x1b[<0;4001;3001M"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(
            encodeTerminalMouseReport(row.encoding, row.code, row.cell, row.release), row.text);
    }
    // Shift 4, Alt 8 and Ctrl 16 make 28, so Meta must add nothing.
    EXPECT_EQ(terminalModifierCode(
                  Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier),
        28)
        << "the Windows key is not reported";
}

TEST(TerminalMouseReport, EachTrackingModeReportsItsOwnEvents)
{
    using B = TerminalMouseButton;
    // Column and row differ, so a report that swapped them would not match 3;4.
    const TerminalCellPos cell {2, 3};
    const struct {
        Track tracking;
        bool drags;
        bool wheel;
        bool leftPress;
        bool leftRelease;
    } rows[] = {
        {Track::none, false, false, false, false},
        {Track::pressOnly, false, false, true, false},
        {Track::pressAndRelease, false, true, true, true},
        {Track::buttonEvent, true, true, true, true},
        {Track::anyEvent, true, true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.tracking));
        const TerminalModes modes {row.tracking, Enc::sgr, false};
        EXPECT_EQ(terminalTrackingReportsDrags(row.tracking), row.drags);
        EXPECT_EQ(terminalTrackingReportsWheel(row.tracking), row.wheel);
        const auto up = terminalMouseButtonReport(modes, B::wheelUp, true, cell);
        const auto down = terminalMouseButtonReport(modes, B::wheelDown, true, cell);
        EXPECT_EQ(up.has_value(), row.wheel);
        if (row.wheel) {
            EXPECT_EQ(*up, u"\x1b[<64;3;4M"_s);
            EXPECT_EQ(*down, u"\x1b[<65;3;4M"_s);
        }
        // Checked in every mode, including those that do report wheel presses.
        EXPECT_FALSE(terminalMouseButtonReport(modes, B::wheelUp, false, cell))
            << "a wheel release is never reported";
        // Press and release use different buttons, so the release text also shows that SGR names
        // the button let go: 2 for right, not 0 for left.
        const auto press = terminalMouseButtonReport(modes, B::left, true, cell);
        const auto release = terminalMouseButtonReport(modes, B::right, false, cell);
        EXPECT_EQ(press.has_value(), row.leftPress);
        EXPECT_EQ(release.has_value(), row.leftRelease);
        // A failed EXPECT does not stop the test, and reading an empty optional is undefined, so
        // the text is compared only when there is a report.
        if (press) {
            EXPECT_EQ(*press, u"\x1b[<0;3;4M"_s);
        }
        if (release) {
            EXPECT_EQ(*release, u"\x1b[<2;3;4m"_s);
        }
    }
}
