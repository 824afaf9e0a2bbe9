// OSC 52 through the emulator: each request's parameters, selections, queries, caps and
// payloads against the permission, with the exact log line of every refusal; and the
// clipboard rules it relies on.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include "LogCapture.h"
#include "common/Async.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/terminal/TerminalClipboard.h"

using namespace Qt::StringLiterals;
using Permission = TerminalClipboardWritePermission;

namespace {

/// An emulator with a clipboard that records what it is given and answers as told.
struct ClipboardHarness {
    // Wires every callback before any bytes are written. The handlers capture this, so the harness
    // has to stay at the address where it was built; clipboardWorks plays the platform's answer to
    // each write.
    explicit ClipboardHarness(Permission permission, bool clipboardWorks = true)
    {
        terminal.setClipboardWritePermission([permission] { return permission; });
        terminal.setClipboardWriter([this, clipboardWorks](const QString &text) {
            writes.append(text);
            // The answer is ready at once, which lets the tests look at written and blocked right
            // after write() without running an event loop.
            return async::ready(clipboardWorks);
        });
        terminal.setClipboardWriteBlockedHandler([this](const QString &t) { blocked.append(t); });
        terminal.setClipboardWrittenHandler([this](const QString &t) { written.append(t); });
        terminal.setOutputHandler([this](const QString &t) { answers.append(t); });
    }
    void write(const QByteArray &bytes) { terminal.write(QByteArrayView(bytes)); }

    QuorvaneTerminal terminal;
    // writes holds the attempts, added before the answer is known; written and blocked hold what
    // became of the text. A text the platform refuses is therefore in both writes and blocked.
    QStringList writes, blocked, written, answers;
};

// Joins the lines of both tags, so comparing with the full expected list also catches an extra
// line logged under the other tag.
QStringList clipboardLines(const LogCapture &log)
{
    return log.matching(u"[QuorvaneTerminal]"_s) + log.matching(u"[Terminal]"_s);
}

const QByteArray kHello = "aGVsbG8="; // "hello"

} // namespace

TEST(TerminalOsc52, EachRequestIsWrittenOrRefusedWithItsLine)
{
    struct Case {
        const char *name;
        QByteArray request; // what follows "ESC ] 52 ;" up to BEL
        Permission permission;
        const char *line; // the one log line, or none
        bool written; // the clipboard got "hello"
    };
    // Some rows fix the order of the checks: a query gets the query line even when permission is
    // denied, so the request is judged before the permission is. An unsupported selection beside
    // "c" is logged but does not stop the write, while "p" alone does. "/w==" is well-formed
    // base64 for the single byte 0xFF, which cannot occur in UTF-8, so it is refused after
    // decoding.
    const Case cases[] = {
        {"clipboard", "c;" + kHello, Permission::allowed, nullptr, true},
        {"empty selection", ";" + kHello, Permission::allowed, nullptr, true},
        {"primary only", "p;" + kHello, Permission::allowed, "Ignored unsupported OSC 52 selection",
            false},
        {"clipboard and primary", "cp;" + kHello, Permission::allowed,
            "Ignored unsupported OSC 52 selections", true},
        {"query", "c;?", Permission::allowed, "Rejected OSC 52 clipboard query", false},
        {"three parameters", "c;" + kHello + ";x", Permission::allowed,
            "Rejected malformed OSC 52 command", false},
        {"one parameter", "c", Permission::allowed, "Rejected malformed OSC 52 command", false},
        {"unknown selection", "x;" + kHello, Permission::allowed,
            "Rejected malformed OSC 52 command", false},
        {"unpadded base64", "c;aGVsbG8", Permission::allowed, nullptr, true},
        {"malformed base64", "c;aGVs*bG8=", Permission::allowed,
            "Rejected malformed OSC 52 payload", false},
        {"not base64", "c;!!!!", Permission::allowed, "Rejected malformed OSC 52 payload", false},
        {"invalid UTF-8", "c;/w==", Permission::allowed, "Rejected malformed OSC 52 payload",
            false},
        {"refused", "c;" + kHello, Permission::denied, "Rejected unauthorized OSC 52 write", false},
        {"query before permission", "c;?", Permission::denied, "Rejected OSC 52 clipboard query",
            false},
        {"waiting for consent", "c;" + kHello, Permission::unconfigured,
            "Blocked OSC 52 write pending consent", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture and a fresh emulator for each case keep lines and texts of an earlier
        // case out of the exact comparisons below.
        LogCapture log;
        ClipboardHarness harness(c.permission);
        harness.write("\x1b]52;" + c.request + "\x07");
        const QStringList expectedLines = c.line
            ? QStringList {"[QuorvaneTerminal] "_L1 + QLatin1StringView(c.line)}
            : QStringList {};
        EXPECT_EQ(clipboardLines(log), expectedLines);
        EXPECT_EQ(harness.writes, c.written ? QStringList {u"hello"_s} : QStringList {});
        // The clipboard works in all these cases, so each attempt must also be announced as
        // written.
        EXPECT_EQ(harness.written, harness.writes);
        // Only the request waiting for consent is handed over, and as decoded text rather than
        // base64; a denied one is dropped without telling the blocked handler.
        EXPECT_EQ(harness.blocked,
            c.permission == Permission::unconfigured && c.line ? QStringList {u"hello"_s}
                                                               : QStringList {});
        EXPECT_TRUE(harness.answers.isEmpty()) << "the remote program never gets an answer";
        EXPECT_EQ(harness.terminal.lineText(0), QString()) << "nothing reaches the screen";
    }
}

TEST(TerminalOsc52, AWriteThePlatformRefusesWaitsForTheUser)
{
    LogCapture log;
    ClipboardHarness harness(Permission::allowed, false);
    harness.write("\x1b]52;c;" + kHello + "\x1b\\");
    EXPECT_EQ(harness.writes, QStringList {u"hello"_s});
    EXPECT_TRUE(harness.written.isEmpty());
    EXPECT_EQ(harness.blocked, QStringList {u"hello"_s});
    EXPECT_EQ(clipboardLines(log),
        QStringList {u"[QuorvaneTerminal] OSC 52 clipboard write requires interaction"_s});
}

// A working writer is installed, so the empty list can only come from the missing permission
// callback: having no rule counts as a refusal.
TEST(TerminalOsc52, WithoutAPermissionRuleNothingIsWritten)
{
    QuorvaneTerminal terminal;
    QStringList writes;
    terminal.setClipboardWriter([&](const QString &text) {
        writes.append(text);
        return async::ready(true);
    });
    terminal.write(QByteArray("\x1b]52;c;" + kHello + "\x07"));
    EXPECT_TRUE(writes.isEmpty());
}

TEST(TerminalOsc52, TheLargestPayloadIsTakenAndOneMoreCharacterIsNot)
{
    // 16 MiB of "a": 22,369,624 base64 characters, the last group padded.
    const QByteArray largest = QByteArray(16 * 1024 * 1024, 'a').toBase64();
    // 16,777,216 bytes are 5,592,405 groups of three and one byte over, so 5,592,406 groups of
    // four characters. The last case relies on this length: it matches the largest payload but has
    // no padding, so a limit on encoded length alone would let it through.
    ASSERT_EQ(largest.size(), 22'369'624);
    struct Case {
        QByteArray payload;
        const char *line;
    };
    const Case cases[] = {
        {largest, nullptr},
        {largest + "Y", "Rejected oversized OSC 52 payload"},
        // As long as the largest, but decoding to two bytes more than 16 MiB.
        {QByteArray(22'369'624, 'Y'), "Rejected oversized OSC 52 payload"},
    };
    for (const Case &c : cases) {
        // The size identifies the case without printing some 22 MB of payload on a failure.
        SCOPED_TRACE(c.payload.size());
        LogCapture log;
        ClipboardHarness harness(Permission::allowed);
        harness.write("\x1b]52;c;" + c.payload + "\x07");
        EXPECT_EQ(clipboardLines(log),
            c.line ? QStringList {"[QuorvaneTerminal] "_L1 + QLatin1StringView(c.line)}
                   : QStringList {});
        // Has to be an ASSERT, because front() below needs an entry in the list.
        ASSERT_EQ(harness.writes.size(), c.line ? 0 : 1);
        if (!c.line) {
            EXPECT_EQ(harness.writes.front().size(), 16 * 1024 * 1024);
        }
    }
}

TEST(TerminalClipboard, ThePermissionFollowsPeerOptionAndPrompt)
{
    struct Case {
        bool peerAllows;
        const char *option;
        bool prompt;
        Permission permission;
    };
    // A refusing peer overrides everything, even "Y" with a prompt. After that only the exact text
    // "Y" allows, and only an empty option looks at the prompt: with one the answer is left open,
    // without one it is a denial. Other texts, "y" and "yes" among them, are denied.
    const Case cases[] = {
        {false, "Y", true, Permission::denied},
        {false, "", true, Permission::denied},
        {true, "Y", false, Permission::allowed},
        {true, "Y", true, Permission::allowed},
        {true, "", true, Permission::unconfigured},
        {true, "", false, Permission::denied},
        {true, "N", true, Permission::denied},
        {true, "y", true, Permission::denied},
        {true, "yes", true, Permission::denied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.peerAllows ? " peer allows" : " peer refuses")
            + (c.prompt ? " with prompt" : " without prompt"));
        EXPECT_EQ(
            terminalClipboardWritePermission(QString::fromLatin1(c.option), c.prompt, c.peerAllows),
            c.permission);
    }
    // A true first argument is enough with an empty option; when it is false, the option has to be
    // "Y".
    EXPECT_TRUE(canHandleTerminalClipboardWriteRequest(true, QString()));
    EXPECT_TRUE(canHandleTerminalClipboardWriteRequest(false, u"Y"_s));
    EXPECT_FALSE(canHandleTerminalClipboardWriteRequest(false, QString()));
    EXPECT_FALSE(canHandleTerminalClipboardWriteRequest(false, u"N"_s));
}

// The order under test is check, write, persist. A refused check stops before the clipboard is
// touched, and a failed write stops before anything is persisted.
TEST(TerminalClipboard, ACompletedWriteChecksFirstAndPersistsOnlyAfterWriting)
{
    QObject guard;
    struct Case {
        const char *name;
        bool allowed;
        bool clipboardWorks;
        bool result;
        bool persisted;
    };
    const Case cases[] = {
        {"allowed and written", true, true, true, true},
        {"check refuses", false, true, false, false},
        {"platform refuses", true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList writes;
        bool persisted = false;
        const QFuture<bool> done = completeTerminalClipboardWrite(
            &guard, [&] { return c.allowed; }, u"text"_s,
            [&] {
                persisted = true;
                return async::done();
            },
            [&](const QString &text) {
                writes.append(text);
                return async::ready(c.clipboardWorks);
            });
        // Waits by running the event loop, so steps queued to this thread can finish; calling
        // result() on an unfinished future would block the thread instead.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }));
        EXPECT_EQ(done.result(), c.result);
        EXPECT_EQ(persisted, c.persisted);
        // A platform refusal still leaves the attempt here; only the check prevents it.
        EXPECT_EQ(writes, c.allowed ? QStringList {u"text"_s} : QStringList {});
    }

    // The lambda needs its explicit bool return type, since a body that only throws would be
    // deduced as void. The persist step can stay empty because the check throws before it is
    // reached.
    const QFuture<bool> failing = completeTerminalClipboardWrite(
        &guard, []() -> bool { throw std::runtime_error("gone"); }, u"text"_s, {},
        [](const QString &) { return async::ready(true); });
    // The future stores the exception, and result() rethrows it here.
    EXPECT_THROW(failing.result(), std::runtime_error) << "the check's failure reaches the caller";
}
