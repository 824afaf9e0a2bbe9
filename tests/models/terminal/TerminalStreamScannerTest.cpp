// The pre-scanner in front of the emulator: the private modes it follows, the OSC 52 requests
// and SOS/PM/APC strings it takes out, CSI 3 J, the repeated private-mode parameters, and its
// caps. Every stream gives the same result however it is cut into chunks.

#include "models/terminal/TerminalStreamScanner.h"

#include <gtest/gtest.h>

#include <QList>

using namespace Qt::StringLiterals;

namespace {

/// What reached the sink, in order: the bytes for the emulator, with "<erase>" and
/// "<osc52 …>" marks where the events came.
struct RecordingSink final : TerminalStreamSink {
    QByteArray stream;
    QList<OscClipboardRequest> requests;

    void passThrough(const char *bytes, std::size_t size) override
    {
        stream.append(bytes, qsizetype(size));
    }
    void clipboardRequest(const OscClipboardRequest &request) override
    {
        requests.append(request);
        stream += "<osc52 " + QByteArray::number(request.parameterCount) + ' '
            + request.payload.left(16) + (request.payloadOversized ? " oversized" : "") + '>';
    }
    void eraseSavedLines() override { stream += "<erase>"; }
};

struct Outcome {
    QByteArray stream;
    TerminalModes modes;
    bool operator==(const Outcome &) const = default;
};

Outcome scan(const QList<QByteArray> &chunks)
{
    TerminalStreamScanner scanner;
    RecordingSink sink;
    for (const QByteArray &chunk : chunks)
        scanner.feed(chunk.constData(), std::size_t(chunk.size()), sink);
    return {sink.stream, scanner.modes()};
}

/// The outcome of the whole stream; fails the test when any cut into two chunks, or a chunk
/// per byte, gives another.
Outcome scanAtEverySplit(const QByteArray &input)
{
    const Outcome whole = scan({input});
    for (qsizetype at = 1; at < input.size(); ++at) {
        EXPECT_EQ(scan({input.left(at), input.mid(at)}), whole)
            << "cut after byte " << at << " of " << input.toStdString();
    }
    QList<QByteArray> bytes;
    for (const char byte : input)
        bytes.append(QByteArray(1, byte));
    EXPECT_EQ(scan(bytes), whole) << "a byte at a time: " << input.toStdString();
    return whole;
}

using Tracking = TerminalMouseTracking;
using Encoding = TerminalMouseEncoding;

} // namespace

TEST(TerminalStreamScanner, FollowsThePrivateModesWhateverTheChunks)
{
    struct Case {
        const char *input;
        TerminalModes modes;
    };
    const Case cases[] = {
        {"\x1b[?9h", {Tracking::pressOnly}},
        {"\x1b[?1000h", {Tracking::pressAndRelease}},
        {"\x1b[?1001h", {Tracking::pressAndRelease}},
        {"\x1b[?1002h", {Tracking::buttonEvent}},
        {"\x1b[?1003h", {Tracking::anyEvent}},
        {"\x1b[?1003h\x1b[?1000l", {Tracking::none}}, // any reset ends tracking
        {"\x1b[?1002h\x1b[?9l", {Tracking::none}},
        {"\x1b[?1005h", {Tracking::none, Encoding::utf8}},
        {"\x1b[?1006h", {Tracking::none, Encoding::sgr}},
        {"\x1b[?1015h", {Tracking::none, Encoding::urxvt}},
        {"\x1b[?1006h\x1b[?1005l", {Tracking::none, Encoding::normal}},
        {"\x1b[?1005h\x1b[?1015h", {Tracking::none, Encoding::urxvt}},
        {"\x1b[?2004h", {Tracking::none, Encoding::normal, true}},
        {"\x1b[?2004h\x1b[?2004l", {}},
        {"\x1b[?1002;1006;2004h", {Tracking::buttonEvent, Encoding::sgr, true}},
        {"\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b"
         "c",
            {}}, // RIS ends them all
        {"\x1b[?1000h\x1b[!p", {Tracking::pressAndRelease}}, // a soft reset keeps them
        {"\x1b[?10\r00h", {Tracking::pressAndRelease}}, // a control inside runs, the rest counts
        {"\x1b[?10\x18"
         "00h",
            {}}, // CAN cancels the sequence
        {"\x1b[?10\x1b[?1002h", {Tracking::buttonEvent}}, // ESC starts over
        {"\x1b[?1000:1h", {}}, // a parameter with sub-parameters
        {"\x1b[?1000$h", {}}, // an intermediate makes another command
        {"\x1b[1000h", {}}, // not a private mode
        {"\x1b[>1000h", {}},
        {"\x1b]0;\x1b[?1000h", {Tracking::pressAndRelease}}, // ESC ends the title
        {"\x1b_\x1b[?1000h", {Tracking::pressAndRelease}}, // ... and an APC
        {"\x1b_[?1000h\x1b\\", {}}, // APC text is not a sequence
        {"\x1bP[?1000h\x1b\\", {}}, // nor is DCS text
        {"[?1000h", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(scanAtEverySplit(c.input).modes, c.modes);
    }
}

TEST(TerminalStreamScanner, PassesEverythingButItsOwnSequencesOnUnchanged)
{
    const QByteArray plain
        = "line\r\n\x1b[31mred\x1b[0m\x1b]2;title\x07\x1b]0;t\x1b\\\x1bP1$r\x1b\\"
          "\x1b(B\x1b[?25l\xe4\xb8\xad\x1b[3;4H\x1b[2J\x1b[?1049h"_ba;
    EXPECT_EQ(scanAtEverySplit(plain).stream, plain);
}

TEST(TerminalStreamScanner, TakesOsc52RequestsOutWhateverTheChunks)
{
    struct Case {
        QByteArray input;
        QByteArray stream;
    };
    const Case cases[] = {
        {"a\x1b]52;c;aGk=\x07z", "a<osc52 2 aGk=>z"},
        {"a\x1b]52;c;aGk=\x1b\\z", "a<osc52 2 aGk=>z"},
        {"\x1b]52;;aGk=\x07", "<osc52 2 aGk=>"},
        {"\x1b]52;c;?\x07", "<osc52 2 ?>"},
        {"\x1b]52;c;a;b\x07", "<osc52 3 a>"},
        {"\x1b]52\x07", "<osc52 0 >"},
        {"\x1b]52\x1b\\", "<osc52 0 >"},
        {"\x1b]52;c;aG\r\nk=\x07", "<osc52 2 aGk=>"}, // controls inside are ignored
        // Not OSC 52: the emulator reads them.
        {"\x1b]520;x\x07", "\x1b]520;x\x07"},
        {"\x1b]5;x\x07", "\x1b]5;x\x07"},
        {"\x1b]2;52\x07", "\x1b]2;52\x07"},
        {"\x1b]\x07", "\x1b]\x07"},
        // Ended without a terminator: dropped, and what ended it goes on.
        {"\x1b]52;c;aGk=\x1b[1mz", "\x1b[1mz"},
        {"\x1b]52;c;aGk=\x18z", "z"},
        {"\x1b]52\x1b[1m", "\x1b[1m"},
        // Two in a row, and one right after an escape.
        {"\x1b]52;c;YQ==\x07\x1b]52;c;Yg==\x07", "<osc52 2 YQ==><osc52 2 Yg==>"},
        {"\x1b\x1b]52;c;YQ==\x07", "\x1b<osc52 2 YQ==>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(scanAtEverySplit(c.input).stream, c.stream);
    }
}

TEST(TerminalStreamScanner, ReadsTheSelectionOfARequest)
{
    struct Case {
        const char *selection;
        bool valid, empty, clipboard, others;
    };
    const Case cases[] = {
        {"", true, true, false, false},
        {"c", true, false, true, false},
        {"p", true, false, false, true},
        {"cp", true, false, true, true},
        {"s0123457q", true, false, false, true},
        {"x", false, false, false, false},
        {"c8", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selection);
        TerminalStreamScanner scanner;
        RecordingSink sink;
        const QByteArray input = "\x1b]52;"_ba + c.selection + ";aGk=\x07";
        scanner.feed(input.constData(), std::size_t(input.size()), sink);
        ASSERT_EQ(sink.requests.size(), 1);
        const OscClipboardRequest &request = sink.requests.front();
        EXPECT_EQ(request.selectionValid, c.valid);
        EXPECT_EQ(request.selectionEmpty, c.empty);
        EXPECT_EQ(request.selectionHasClipboard, c.clipboard);
        EXPECT_EQ(request.selectionHasOthers, c.others);
    }
}

TEST(TerminalStreamScanner, TakesSosPmAndApcStringsOut)
{
    // The emulator would print their text.
    EXPECT_EQ(scanAtEverySplit("a\x1b_Gf=100;data\x1b\\b").stream, "ab");
    EXPECT_EQ(scanAtEverySplit("a\x1b^private\x1b\\b").stream, "ab");
    EXPECT_EQ(scanAtEverySplit("a\x1bXstring\x1b\\b").stream, "ab");
    EXPECT_EQ(scanAtEverySplit("a\x1b_x\x18"
                               "b")
                  .stream,
        "ab");
    // An APC ended by another sequence: that sequence goes on.
    EXPECT_EQ(scanAtEverySplit("\x1b_x\x1b[1mb").stream, "\x1b[1mb");
}

TEST(TerminalStreamScanner, MarksCsi3JAfterEverythingBeforeIt)
{
    EXPECT_EQ(scanAtEverySplit("one\r\n\x1b[3Jtwo").stream, "one\r\n\x1b[3J<erase>two");
    for (const char *other : {"\x1b[J", "\x1b[2J", "\x1b[3;1J", "\x1b[?3J", "\x1b[3:1J"})
        EXPECT_EQ(scanAtEverySplit(other).stream, other) << other;
}

TEST(TerminalStreamScanner, RepeatsTheLaterParametersOfAPrivateMode)
{
    // The emulator applies only a private mode sequence's first parameter.
    EXPECT_EQ(scanAtEverySplit("\x1b[?1049;1006h").stream, "\x1b[?1049;1006h\x1b[?1006h");
    EXPECT_EQ(scanAtEverySplit("\x1b[?25;;1h").stream, "\x1b[?25;;1h\x1b[?1h");
    EXPECT_EQ(scanAtEverySplit("\x1b[?1049l").stream, "\x1b[?1049l");
}

TEST(TerminalStreamScanner, CancelsASequenceWithMoreParametersThanTheEmulatorKeeps)
{
    // libvterm keeps 16 parameters and writes past them: the 16th separator cancels the
    // sequence (CAN) and the rest of it is taken out.
    const QByteArray fifteen = QByteArray("1;").repeated(15);
    struct Case {
        QByteArray input;
        QByteArray stream;
        TerminalModes modes;
    };
    const Case cases[] = {
        {"\x1b[" + fifteen + "1mz", "\x1b[" + fifteen + "1mz", {}},
        {"\x1b[" + fifteen + "1;2mz", "\x1b[" + fifteen + "1\x18z", {}},
        {"\x1b[" + QByteArray(40, ';') + "mz", "\x1b[" + QByteArray(15, ';') + "\x18z", {}},
        {"\x1b[" + QByteArray(20, ':') + "mz", "\x1b[" + QByteArray(15, ':') + "\x18z", {}},
        {"\x1b[?1000" + QByteArray(16, ';') + "1006hz",
            "\x1b[?1000" + QByteArray(15, ';') + "\x18z", {}}, // no mode changes
        {"\x1b[" + QByteArray(16, ';') + "1\r2\x1b[?2004h",
            "\x1b[" + QByteArray(15, ';') + "\x18\x1b[?2004h", {{}, {}, true}},
        {"\x1b[" + QByteArray(16, ';') + "1\x18z", "\x1b[" + QByteArray(15, ';') + "\x18z", {}},
        // Separators after an intermediate are not parameters.
        {"\x1b[1 " + QByteArray(20, ';') + "pz", "\x1b[1 " + QByteArray(20, ';') + "pz", {}},
        // The emulator starts a CSI after ESC with controls, DEL, high bytes or intermediates
        // between ESC and "[" as well, and collects its parameters the same.
        {QByteArray("\x1b\0[", 4) + QByteArray(20, ';') + "mz",
            QByteArray("\x1b\0[", 4) + QByteArray(15, ';') + "\x18z", {}},
        {"\x1b\x7f\x94[" + QByteArray(20, ';') + "mz",
            "\x1b\x7f\x94[" + QByteArray(15, ';') + "\x18z", {}},
        {"\x1b #[" + QByteArray(20, ';') + "mz", "\x1b #[" + QByteArray(15, ';') + "\x18z", {}},
        // Controls and DEL before a leader, and several leaders, leave the emulator collecting
        // leaders and then parameters; more than one leader makes no mode change.
        {QByteArray("\x1b[\0?", 4) + QByteArray(16, ';') + ":lz",
            QByteArray("\x1b[\0?", 4) + QByteArray(15, ';') + "\x18z", {}},
        {"\x1b[\x7f\r?" + QByteArray(20, ';') + "lz",
            "\x1b[\x7f\r?" + QByteArray(15, ';') + "\x18z", {}},
        {"\x1b[??" + QByteArray(20, ';') + "lz", "\x1b[??" + QByteArray(15, ';') + "\x18z", {}},
        {"\x1b[?>1000hz", "\x1b[?>1000hz", {}},
        {QByteArray("\x1b[\0?1000h", 9), QByteArray("\x1b[\0?1000h", 9),
            {TerminalMouseTracking::pressAndRelease, {}, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const Outcome outcome = scanAtEverySplit(c.input);
        EXPECT_EQ(outcome.stream, c.stream);
        EXPECT_EQ(outcome.modes, c.modes);
    }
}

TEST(TerminalStreamScanner, CancelsARepeatOfACharacterWithoutRoom)
{
    // libvterm loops forever repeating a character that takes no cell (none printed yet, a
    // lone combining mark). Only after a one-byte character does REP reach it.
    struct Case {
        QByteArray input;
        QByteArray stream;
    };
    const Case cases[] = {
        {"\x1b[3bz", "\x1b[3\x18z"}, {"a\x1b[3b", "a\x1b[3b"},
        {"a\r\n\x1b[31m\x1b[b", "a\r\n\x1b[31m\x1b[b"}, {"\x1b(0q\x1b[79b", "\x1b(0q\x1b[79b"},
        {"a\r\xcc\x81\x1b[b", "a\r\xcc\x81\x1b[\x18"},
        {"\xe4\xb8\xad\x1b[2b", "\xe4\xb8\xad\x1b[2\x18"},
        {"\x1b]2;abc\x07\x1b[b", "\x1b]2;abc\x07\x1b[\x18"}, // a title is not printed
        {"\x1b[?5b\x1b[1 b", "\x1b[?5b\x1b[1 b"}, // other commands
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(scanAtEverySplit(c.input).stream, c.stream);
    }
}

TEST(TerminalStreamScanner, KeepsAnOsc52PayloadUpToItsCapAndNoMore)
{
    const qsizetype cap = TerminalStreamScanner::kMaxClipboardPayload;
    const QByteArray block(1024 * 1024, 'Q');
    for (const qsizetype length : {cap, cap + 1}) {
        SCOPED_TRACE(length);
        TerminalStreamScanner scanner;
        RecordingSink sink;
        scanner.feed("\x1b]52;c;", 7, sink);
        qsizetype fed = 0;
        while (fed < length) {
            const qsizetype n = std::min(length - fed, block.size());
            scanner.feed(block.constData(), std::size_t(n), sink);
            fed += n;
            EXPECT_LE(scanner.heldBytes(), cap);
        }
        scanner.feed("\x07", 1, sink);
        ASSERT_EQ(sink.requests.size(), 1);
        EXPECT_EQ(sink.requests.front().payloadOversized, length > cap);
        EXPECT_EQ(sink.requests.front().payload.size(), length > cap ? 0 : cap);
        EXPECT_EQ(scanner.heldBytes(), 0);
    }
}

TEST(TerminalStreamScanner, HoldsNothingForAnEndlessString)
{
    // A hostile stream that never ends its string: the scanner keeps nothing of it, and past
    // the cap nothing of an OSC 52 payload either.
    const QByteArray block(1024 * 1024, 'x');
    for (const QByteArray &start : {"\x1b]2;"_ba, "\x1bP"_ba, "\x1b_"_ba, "\x1b]52;c;"_ba}) {
        SCOPED_TRACE(start.toStdString());
        TerminalStreamScanner scanner;
        RecordingSink sink;
        scanner.feed(start.constData(), std::size_t(start.size()), sink);
        for (int i = 0; i < 40; ++i) {
            scanner.feed(block.constData(), std::size_t(block.size()), sink);
            sink.stream.clear();
        }
        EXPECT_LE(scanner.heldBytes(), 4);
    }
}
