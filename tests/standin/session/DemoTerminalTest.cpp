// The demo peer's terminals are local shells: opened, fed, resized and closed through the
// session, their output coming back as "terminal_response" events.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

// Gives each test a started terminal session whose peer runs /bin/sh. The helpers filter the
// session's recorded events by terminal number and response type, so several terminals can share
// one stream.
class DemoTerminal : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Set before the session exists, so the peer has its shell configured by the time a
        // terminal is opened.
        control().config({{"demo-shell", "/bin/sh"}});
        session = std::make_unique<DemoSession>(core());
        ASSERT_EQ(session->add(DemoSession::Kind::Terminal), QString());
        session->start();
        ASSERT_TRUE(session->waitForEvent("peer_info").is_object());
    }

    // Returns the whole history of the newest stream, in arrival order, not just what came since
    // the last call. A replaced session starts again with an empty history.
    QList<json> responses(int terminal, const char *type) const
    {
        QList<json> found;
        for (const json &event : session->events("terminal_response")) {
            if (event["terminal_id"] == terminal && event["type"] == type)
                found.append(event);
        }
        return found;
    }
    void TearDown() override
    {
        session.reset(); // closes it while the binding is still there
        CoreTest::TearDown();
    }

    /// Everything the terminal wrote so far, decoded.
    QByteArray output(int terminal) const
    {
        // Each event's data is its own base64 text, so it is decoded before joining. Joining also
        // lets a search find text that the shell's output split over two events.
        QByteArray bytes;
        for (const json &event : responses(terminal, "data"))
            bytes += QByteArray::fromBase64(QByteArray::fromStdString(event["data"]));
        return bytes;
    }
    bool waitForOutput(int terminal, const QByteArray &text)
    {
        // Searches everything written so far, so text that was already there satisfies it at once.
        // Callers therefore wait for a text that has not been printed before, such as sum-42 and
        // then 40 100.
        return QTest::qWaitFor([&] { return output(terminal).contains(text); }, 5000);
    }
    json waitForResponse(int terminal, const char *type)
    {
        (void)QTest::qWaitFor([&] { return !responses(terminal, type).isEmpty(); }, 5000);
        // Takes the oldest match. After a terminal is opened twice on one stream this still gives
        // the first answer, so the second has to be read through responses().
        const QList<json> found = responses(terminal, type);
        return found.isEmpty() ? json() : found.front();
    }

    // Held by pointer so that a test can end the connection midway and put a new session in its
    // place.
    std::unique_ptr<DemoSession> session;
};

TEST_F(DemoTerminal, AShellCommandsOutputArrivesThroughTheEvents)
{
    const QUuid id = session->id();
    EXPECT_EQ(failureOf(sessionOps().sessionOpenTerminal(id, 1, 24, 80)), QString());
    const json opened = waitForResponse(1, "opened");
    EXPECT_EQ(opened["success"], true);

    // The shell computes it, so the echo of the typed line cannot pass for the answer.
    EXPECT_EQ(failureOf(sessionOps().sessionSendTerminalInput(id, 1, u"echo sum-$((6*7))\n"_s)),
        QString());
    EXPECT_TRUE(waitForOutput(1, "sum-42")) << output(1).toStdString();

    EXPECT_EQ(failureOf(sessionOps().sessionResizeTerminal(id, 1, 40, 100)), QString());
    EXPECT_EQ(failureOf(sessionOps().sessionSendTerminalInput(id, 1, u"stty size\n"_s)), QString());
    // stty prints rows before columns, so a resize to 40 rows and 100 columns reads 40 100. Seeing
    // it proves that the new size reached the shell's terminal.
    EXPECT_TRUE(waitForOutput(1, "40 100")) << output(1).toStdString();
    EXPECT_TRUE(
        failureOf(sessionOps().sessionResizeTerminal(id, 1, 0, 80)).contains(u"TERMINAL_ERROR"_s));

    // Opening it again re-attaches to the running shell.
    EXPECT_EQ(failureOf(sessionOps().sessionOpenTerminal(id, 1, 24, 80)), QString());
    // The first opened answer is still in the history, so the test waits for two and reads index
    // 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return responses(1, "opened").size() == 2; }, 5000));
    EXPECT_EQ(responses(1, "opened")[1]["message"], "Reconnected to existing terminal");

    EXPECT_EQ(failureOf(sessionOps().sessionCloseTerminal(id, 1)), QString());
    EXPECT_TRUE(waitForResponse(1, "closed").contains("exit_code"));
    EXPECT_TRUE(failureOf(sessionOps().sessionSendTerminalInput(id, 1, u"echo late\n"_s))
                    .contains(u"TERMINAL_ERROR"_s));
}

TEST_F(DemoTerminal, AShellThatExitsReportsItsExitCode)
{
    const QUuid id = session->id();
    testcore::waitFor(sessionOps().sessionOpenTerminal(id, 2, 24, 80));
    ASSERT_EQ(waitForResponse(2, "opened")["success"], true);
    testcore::waitFor(sessionOps().sessionSendTerminalInput(id, 2, u"exit 3\n"_s));
    // The shell ends by itself here, without a close request, and the 3 given to exit comes back
    // as the exit code.
    EXPECT_EQ(waitForResponse(2, "closed")["exit_code"], 3);
    // Closing it afterwards reports nothing twice.
    testcore::waitFor(sessionOps().sessionCloseTerminal(id, 2));
    EXPECT_EQ(responses(2, "closed").size(), 1);
}

TEST_F(DemoTerminal, ATerminalThatCannotStartSaysWhy)
{
    control().config({{"demo-shell", "/no/such/shell"}});
    // The fixture's session stays open beside this one, so the terminal calls below must use
    // other.id().
    DemoSession other(core(), u"another-peer"_s);
    ASSERT_EQ(other.add(DemoSession::Kind::Terminal), QString());
    other.start();
    testcore::waitFor(sessionOps().sessionOpenTerminal(other.id(), 1, 24, 80));
    // No terminal was opened on this session before, so its first terminal_response is the answer
    // to the open above.
    const json opened = other.waitForEvent("terminal_response");
    EXPECT_EQ(opened["type"], "opened");
    EXPECT_EQ(opened["success"], false);
    EXPECT_NE(opened["message"].get<std::string>().find("/no/such/shell"), std::string::npos);
}

TEST_F(DemoTerminal, KeptShellsOutliveTheConnectionAndReplayWhatTheyPrintedMeanwhile)
{
    // Copied because the session that owns it is destroyed below, and the next one must name the
    // same peer to find the kept shells.
    const QString peer = session->peerId();
    QUuid id = session->id();
    testcore::waitFor(sessionOps().sessionToggleOption(id, u"terminal-persistent"_s));
    // The call above flips the option rather than setting it, so this confirms that it is now on.
    ASSERT_TRUE(sessionOps().sessionGetToggleOptionSync(id, u"terminal-persistent"_s));
    for (const int terminal : {1, 2}) {
        testcore::waitFor(sessionOps().sessionOpenTerminal(id, terminal, 24, 80));
        ASSERT_EQ(waitForResponse(terminal, "opened")["success"], true);
    }
    const QTemporaryDir marks;
    const QString printed = marks.filePath(u"printed"_s);
    // %1 becomes the path of the marker file. The background part sleeps 0.3 seconds, prints
    // away-42 and then creates the file, so the file's existence proves that the text was printed.
    // started-42 comes without that delay and shows that the command line is running before the
    // connection is dropped.
    testcore::waitFor(sessionOps().sessionSendTerminalInput(id, 1,
        u"(sleep 0.3; echo away-$((6*7)); : > '%1') & echo started-$((6*7))\n"_s.arg(printed)));
    ASSERT_TRUE(waitForOutput(1, "started-42")) << output(1).toStdString();
    session.reset(); // the connection ends; the shells stay

    // Same peer but a fresh session id, so what survives is tied to the peer and not to the
    // session.
    session = std::make_unique<DemoSession>(core(), peer);
    ASSERT_EQ(session->add(DemoSession::Kind::Terminal), QString());
    session->start();
    ASSERT_TRUE(session->waitForEvent("peer_info").is_object());
    id = session->id();
    // The kept shell prints while no connection shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(printed); }, 5000));
    testcore::waitFor(sessionOps().sessionOpenTerminal(id, 3, 24, 80));
    // Terminal 3 is new, so its answer lists the two kept shells that are not attached yet. Once 1
    // is reopened below, the list shrinks to 2 alone.
    EXPECT_EQ(waitForResponse(3, "opened")["persistent_sessions"], json::array({1, 2}));

    testcore::waitFor(sessionOps().sessionOpenTerminal(id, 1, 24, 80));
    const json reopened = waitForResponse(1, "opened");
    EXPECT_EQ(reopened["message"], "Reconnected to existing terminal with pending output");
    EXPECT_EQ(reopened["replay_terminal_output"], true);
    EXPECT_EQ(reopened["persistent_sessions"], json::array({2}));
    EXPECT_TRUE(waitForOutput(1, "away-42")) << output(1).toStdString();
    // Shows that the shell still takes input after the replay, and is not just having its old
    // output shown.
    testcore::waitFor(sessionOps().sessionSendTerminalInput(id, 1, u"echo back-$((6*7))\n"_s));
    EXPECT_TRUE(waitForOutput(1, "back-42")) << output(1).toStdString();

    // Without the setting the next end takes every shell with it.
    testcore::waitFor(sessionOps().sessionToggleOption(id, u"terminal-persistent"_s));
    testcore::waitFor(sessionOps().sessionOpenTerminal(id, 2, 24, 80));
    ASSERT_EQ(waitForResponse(2, "opened")["success"], true);
    session.reset();
    session = std::make_unique<DemoSession>(core(), peer);
    ASSERT_EQ(session->add(DemoSession::Kind::Terminal), QString());
    session->start();
    testcore::waitFor(sessionOps().sessionOpenTerminal(session->id(), 4, 24, 80));
    // Terminals 1, 2 and 3 were open when the last session ended. An empty list means none of them
    // was kept.
    EXPECT_EQ(waitForResponse(4, "opened")["persistent_sessions"], json::array());
}
