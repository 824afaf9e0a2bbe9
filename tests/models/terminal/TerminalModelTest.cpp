// One remote shell's model on a terminal connection whose demo peer stays quiet, so the test
// decides every "terminal_response": the tolerant event readers, the open and close life, input
// held until the terminal opened, output held until the view has a size, replayed output
// written without the emulator's answers, refused sizes, and malformed events.

#include "models/terminal/TerminalModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "LiveSession.h"
#include "LogCapture.h"
#include "models/terminal/QuorvaneTerminal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using json = nlohmann::json;

namespace {

/// A screen line as text.
QString screenLine(QuorvaneTerminal &terminal, int row)
{
    return terminal.lineText(terminal.lineCount() - terminal.viewHeight() + row);
}

std::string base64Of(const QByteArray &bytes)
{
    return bytes.toBase64().toStdString();
}

} // namespace

// The test plays the peer: respond() delivers events to the session, which finds the model by its
// registered id, and sentInput() reads what the model sent back. Opening, sizing and time advance
// just when a test says so, which makes the states in between observable.
class TerminalModelTest : public LiveSession
{
protected:
    static constexpr int kId = 1;

    void SetUp() override
    {
        LiveSession::SetUp();
        startSession(DesktopType::terminal, WindowType::Terminal);
        // The demo peer would start a real shell; these tests play the peer themselves.
        control().script("session_open_terminal", {{"value", nullptr}}, 100);
        model = new TerminalModel(ffi(), kId, &context());
        // Without this registration, events carrying the id would not find the model.
        ffi().registerTerminalModel(kId, model);
    }

    void TearDown() override
    {
        // The pointer turns null if the model was destroyed elsewhere. The unregistering is then
        // skipped, and deleting null does nothing.
        if (model)
            ffi().unregisterTerminalModel(kId);
        delete model.data();
        // Comes last, because the model uses the session that the base class takes down.
        LiveSession::TearDown();
    }

    void respond(json event)
    {
        event["name"] = "terminal_response";
        // An id set by the test is kept, so events for another terminal or with a malformed id can
        // be sent too.
        if (!event.contains("terminal_id"))
            event["terminal_id"] = kId;
        deliver(event);
    }
    void opened(json extra = json::object())
    {
        json event = {{"type", "opened"}, {"success", true}, {"message", "Terminal opened"}};
        // Fields in extra win over the defaults, so a test can swap the message or add a flag.
        event.update(extra);
        respond(event);
    }
    void data(const QByteArray &bytes) { respond({{"type", "data"}, {"data", base64Of(bytes)}}); }
    /// The view laid out, and the frame after it came.
    void layOut(int columns = 40, int rows = 10)
    {
        model->terminal().resize(columns, rows, 8, 16);
        clock().advance(0ms);
    }
    // Returns the inputs recorded so far, not just those since the last call. Tests therefore
    // compare the total size or look at the last entry.
    std::vector<std::string> sentInput()
    {
        barrier();
        std::vector<std::string> sent;
        for (const auto &call : control().calls("session_send_terminal_input"))
            sent.push_back(call["args"]["data"].get<std::string>());
        return sent;
    }

    QPointer<TerminalModel> model;
};

TEST(TerminalEventReaders, ReadIdsSuccessAndExitCodesTolerantly)
{
    LogCapture log;
    // Unreadable values fall back to 0 or false instead of failing. Strings are accepted for
    // numbers and booleans, but a number is not accepted as success, so 1 reads as false.
    const struct {
        json event;
        int id;
        bool success;
        int exitCode;
        QString logged;
    } rows[] = {
        {{{"terminal_id", 3}, {"success", true}, {"exit_code", 2}}, 3, true, 2, {}},
        {{{"terminal_id", "3"}, {"success", "TRUE"}, {"exit_code", "127"}}, 3, true, 127, {}},
        {{{"success", 1}}, 0, false, 0, u"Event does not contain terminal_id"_s},
        {{{"terminal_id", "x"}, {"success", "yes"}}, 0, false, 0,
            u"Failed to parse terminal_id as integer: x. Expected a numeric string."_s},
        {{{"terminal_id", 1.5}}, 0, false, 0,
            u"Unexpected terminal_id type: double, value: 1.5. Expected int or String."_s},
        {{{"terminal_id", json::array({1})}, {"success", json::array()}}, 0, false, 0,
            u"Unexpected success type: List, value: []. Expected bool or String."_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.event.dump());
        // Goes through text, because the rows are built with one JSON library and the readers take
        // the objects of Qt's.
        const QJsonObject event
            = QJsonDocument::fromJson(QByteArray::fromStdString(row.event.dump())).object();
        EXPECT_EQ(SessionTerminal::getTerminalIdFromEvt(event), row.id);
        EXPECT_EQ(SessionTerminal::getSuccessFromEvt(event), row.success);
        EXPECT_EQ(SessionTerminal::getExitCodeFromEvt(event), row.exitCode);
        // The log is shared by the rows. Their expected messages all differ, so a match cannot
        // come from an earlier row.
        if (!row.logged.isEmpty()) {
            EXPECT_FALSE(log.matching(row.logged).isEmpty())
                << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST_F(TerminalModelTest, OpensWithTheViewsSizeAndSendsInputTypedBeforeInOrder)
{
    // Laid out before opening, so that the request carries the view's real size.
    layOut(100, 30);
    (void)model->openTerminal();
    barrier();
    const json open = control().lastArgs("session_open_terminal");
    EXPECT_EQ(open["terminalId"], kId);
    EXPECT_EQ(open["rows"], 30);
    EXPECT_EQ(open["cols"], 100);

    model->terminal().textInput(u"ls"_s);
    model->terminal().keyInput(Qt::Key_Return, {}, u"\r"_s);
    EXPECT_TRUE(sentInput().empty()) << "held until the terminal opened";
    int changes = 0;
    QObject::connect(model, &TerminalModel::changed, model, [&] { ++changes; });
    // The answer releases the held keys before the x below is typed, which fixes the order ls,
    // return, x.
    opened();
    model->terminal().textInput(u"x"_s);
    EXPECT_EQ(sentInput(), (std::vector<std::string> {"ls", "\r", "x"}));
    EXPECT_TRUE(model->opened());
    EXPECT_EQ(changes, 1);

    // Opened already: only a forced open asks again (a reconnection).
    (void)model->openTerminal();
    barrier();
    EXPECT_EQ(control().calls("session_open_terminal").size(), 1u);
    EXPECT_TRUE(model->forceOpen());
    (void)model->openTerminal(true);
    barrier();
    EXPECT_EQ(control().calls("session_open_terminal").size(), 2u);

    // After the shell ended, keys wait for the next open again.
    respond({{"type", "closed"}, {"exit_code", 0}});
    EXPECT_FALSE(model->opened());
    model->terminal().textInput(u"y"_s);
    // Still the three inputs from before; the y is held until the next opened event.
    EXPECT_EQ(sentInput().size(), 3u);
    opened();
    EXPECT_EQ(sentInput().back(), "y");
}

TEST_F(TerminalModelTest, WritesWhatThePeerReportsIntoTheTerminal)
{
    layOut();
    bool closed = false;
    model->setOnClosed([&] { closed = true; });
    // The number 1 does not count as success, so this takes the failure path and prints its
    // message.
    respond({{"type", "opened"}, {"success", 1}, {"message", "no shell"}});
    EXPECT_FALSE(model->opened()) << "a number is no success";
    respond({{"type", "opened"}, {"success", "True"}});
    EXPECT_TRUE(model->opened());
    respond({{"type", "error"}, {"message", "disk full"}});
    respond({{"type", "error"}});
    respond({{"type", "closed"}, {"exit_code", "3"}});
    EXPECT_TRUE(closed);
    QuorvaneTerminal &terminal = model->terminal();
    // Each message takes up two rows, hence the even row numbers. The successful open between the
    // first two messages prints nothing.
    EXPECT_EQ(screenLine(terminal, 0), u"Failed to open terminal: no shell"_s);
    EXPECT_EQ(screenLine(terminal, 2), u"Terminal error: disk full"_s);
    EXPECT_EQ(screenLine(terminal, 4), u"Terminal error: Unknown error"_s);
    EXPECT_EQ(screenLine(terminal, 6), u"Terminal closed with exit code: 3"_s);
}

TEST_F(TerminalModelTest, DataComesAsBase64OrBytesAndACharacterSplitAcrossEventsStaysWhole)
{
    layOut();
    opened();
    // The two bytes of é arrive in separate events. The decoder has to keep the unfinished byte
    // between them, or two replacement characters would appear.
    data("\xC3"_ba);
    data("\xA9 ok\r\n"_ba);
    // The same with lists of byte values: E2 82 AC is the euro sign, split after its second byte,
    // and 0x21 is the exclamation mark.
    respond({{"type", "data"}, {"data", json::array({0xE2, 0x82})}});
    respond({{"type", "data"}, {"data", json::array({0xAC, 0x21})}});
    // A string that is not valid base64 is written as plain text rather than dropped.
    respond({{"type", "data"}, {"data", "\r\nnot base64!"}});
    EXPECT_EQ(screenLine(model->terminal(), 0), u"é ok"_s);
    EXPECT_EQ(screenLine(model->terminal(), 1), u"€!"_s);
    EXPECT_EQ(screenLine(model->terminal(), 2), u"not base64!"_s);
}

TEST_F(TerminalModelTest, MalformedEventsAreLoggedAndDropped)
{
    layOut();
    opened();
    LogCapture log;
    // A number is neither text nor a list and gives the one "Unknown data type" line. The next two
    // are lists, but 300 is no byte and "a" is no number, which gives the two "Failed to process"
    // lines.
    respond({{"type", "data"}, {"data", 42}});
    respond({{"type", "data"}, {"data", json::array({1, 300})}});
    respond({{"type", "data"}, {"data", json::array({"a"})}});
    respond({{"type", "data"}});
    respond({{"type", "data"}, {"terminal_id", 2}, {"data", base64Of("other")}});
    // An unreadable id is read as 0, which is not this terminal's id 1, so the event is dropped
    // after being logged.
    respond({{"type", "data"}, {"terminal_id", "one"}, {"data", base64Of("other")}});
    respond({{"type", "resized"}, {"data", base64Of("x")}});
    respond({{"type", 7}});
    // Looks at the whole screen, since stray output could have landed on any row.
    for (int row = 0; row < model->terminal().viewHeight(); ++row)
        EXPECT_TRUE(screenLine(model->terminal(), row).isEmpty()) << row;
    EXPECT_EQ(log.matching(u"[TerminalModel] Unknown data type: "_s).size(), 1);
    EXPECT_EQ(log.matching(u"[TerminalModel] Failed to process terminal data"_s).size(), 2);
    EXPECT_EQ(log.matching(u"Failed to parse terminal_id as integer: one."_s).size(), 1);
    EXPECT_TRUE(model->opened());
}

TEST_F(TerminalModelTest, OutputWaitsForTheViewAndKeepsOnlyItsLast8192CodeUnits)
{
    // Opened without a layout, so the view has no size yet and output has to be held.
    opened();
    data(QByteArray(5000, 'a'));
    data(QByteArray(5000, 'b'));
    data(QByteArray(5000, 'c'));
    // Two chunks of 5000 would exceed the limit of 8192, so the older one goes as a whole; this
    // happens for b and again for c.
    EXPECT_EQ(model->pendingOutputLength(), 5000) << "the oldest chunks went, the last stays";
    data(QByteArray(10'000, 'd'));
    // One chunk larger than the limit cannot be kept whole, so it is cut to its last 8192 units.
    EXPECT_EQ(model->pendingOutputLength(), TerminalModel::kMaxPendingOutput);
    EXPECT_FALSE(model->viewReady());

    // A cut that would split a surrogate pair leaves the whole pair out.
    QByteArray emoji;
    for (int i = 0; i < 5000; ++i)
        emoji += "\xF0\x9F\x98\x80"_ba; // two code units each
    // 5000 emoji are 10000 code units. Dropping the first 1808 leaves 8192, and the earlier d
    // chunk has to make way completely.
    data(emoji);
    EXPECT_EQ(model->pendingOutputLength(), TerminalModel::kMaxPendingOutput);

    // The first layout flushes the held output. At two columns each, 100 emoji fit in a row, so
    // the 4096 kept need 41 of the 50 rows.
    layOut(200, 50);
    EXPECT_TRUE(model->viewReady());
    EXPECT_EQ(model->pendingOutputLength(), 0);
    QString written;
    for (int index = 0; index < model->terminal().lineCount(); ++index)
        written += model->terminal().lineText(index);
    // 8192 units at two per emoji; a smaller count would mean that a pair was broken or lost.
    EXPECT_EQ(written.count(u"😀"_s), 4096);
    EXPECT_FALSE(written.contains(u'd'));
}

TEST_F(TerminalModelTest, ReplayedOutputIsWrittenWithoutTheEmulatorsAnswers)
{
    layOut();
    // The flag covers the next data event and no more: the first query below goes unanswered, the
    // second is answered.
    opened({{"replay_terminal_output", true}});
    data("kept\x1b[6n"_ba); // a cursor position query in the kept output
    barrier();
    EXPECT_TRUE(sentInput().empty()) << "its answer was sent when the output first came";
    data("\x1b[6n"_ba);
    const auto sent = sentInput();
    ASSERT_EQ(sent.size(), 1u);
    // The cursor stands behind the four letters of "kept", so the answer is row 1, column 5.
    EXPECT_EQ(sent.front(), "\x1b[1;5R");

    // The reconnect message marks a replay too.
    control().reset();
    opened({{"message", "Reconnected to existing terminal with pending output"}});
    data("\x1b[6n"_ba);
    EXPECT_TRUE(sentInput().empty());
}

TEST_F(TerminalModelTest, ResizesReachTheOpenTerminalAndBadSizesAreRefused)
{
    LogCapture log;
    std::vector<std::array<int, 4>> heard;
    model->setOnResize([&](int c, int r, int w, int h) { heard.push_back({c, r, w, h}); });
    layOut(50, 20);
    barrier();
    EXPECT_TRUE(control().calls("session_resize_terminal").empty()) << "not open yet";
    opened();
    model->terminal().resize(60, 25, 8, 16);
    // Zero for a cell measure or for the columns is refused and logged; such a size reaches
    // neither the callback nor the peer.
    model->terminal().resize(60, 25, 0, 16);
    model->terminal().resize(0, 25, 8, 16);
    barrier();
    const json resizes = control().calls("session_resize_terminal");
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0]["args"]["rows"], 25);
    EXPECT_EQ(resizes[0]["args"]["cols"], 60);
    // The callback hears 50 by 20 and 60 by 25. The first came before the terminal was open, so
    // the core was told about the second alone.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(log.matching(u"[TerminalModel] Invalid terminal dimensions: "_s).size(), 2);
}

TEST_F(TerminalModelTest, AnOpenWithoutAnswerTimesOutAndACloseEndsTheTerminal)
{
    // Wider than the default 40 columns, because the timeout message has 43 characters and would
    // wrap onto a second row.
    layOut(80);
    control().reset();
    control().script("session_open_terminal", {{"silent", true}});
    QFuture<void> opening = model->openTerminal();
    // The request has to be under way before the clock jumps, or the timeout would not be running
    // yet.
    barrier();
    clock().advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isFinished(); }, 2000));
    // A timeout ends the future normally; the failure shows as text in the terminal and not as a
    // cancellation.
    EXPECT_FALSE(opening.isCanceled());
    EXPECT_EQ(screenLine(model->terminal(), 0), u"Failed to open terminal: Connection timeout"_s);
    EXPECT_FALSE(model->opened());

    (void)model->closeTerminal();
    barrier();
    EXPECT_TRUE(control().calls("session_close_terminal").empty()) << "nothing open";
    // An answer that comes after the timeout still opens the terminal, so there is something to
    // close now.
    opened();
    QFuture<void> closing = model->closeTerminal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isFinished(); }, 2000));
    EXPECT_EQ(control().lastArgs("session_close_terminal")["terminalId"], kId);
    EXPECT_FALSE(model->opened());
}

TEST_F(TerminalModelTest, KeptTerminalsWithoutATabAreRestoredThroughTheWindow)
{
    context().setSubWindowRole(4, WindowType::Terminal);
    // Stands for a second tab. It lives on the stack, so it is unregistered below before the test
    // ends and the session does not keep a dangling pointer.
    TerminalModel other(ffi(), 3, nullptr);
    ffi().registerTerminalModel(3, &other);
    opened({{"persistent_sessions", json::array({1, "2", 3})}});
    EXPECT_TRUE(services().calls.isEmpty()) << "1 and 3 have tabs; \"2\" is no id";
    ffi().unregisterTerminalModel(3);
    // Terminal 1 still has its model, while 3 has just lost its own and 5 never had one. So 3 and
    // 5 are passed on, together in one call to the terminal window.
    opened({{"persistent_sessions", json::array({1, 3, 5})}});
    ASSERT_EQ(services().calls.size(), 1);
    EXPECT_EQ(services().calls[0].windowId, 4);
    EXPECT_EQ(services().calls[0].method, u"restore_terminal_sessions"_s);
    EXPECT_EQ(services().calls[0].argument.toString(),
        u"{\"peer_id\":\"123456789\",\"persistent_sessions\":[3,5]}"_s);
}

TEST_F(TerminalModelTest, DisposeDropsEverythingOnceAndSendsNothingMore)
{
    // Neither opened nor laid out, so both the input and the output below are held and there is
    // something for dispose() to drop.
    model->terminal().textInput(u"held"_s);
    data("held output"_ba);
    model->dispose();
    model->dispose();
    EXPECT_TRUE(model->disposed());
    EXPECT_TRUE(model->pendingInput().isEmpty());
    EXPECT_EQ(model->pendingOutputLength(), 0);
    model->terminal().textInput(u"later"_s);
    // An opened event would normally release held keys; after dispose() it must not send anything,
    // neither the earlier text nor the later one.
    opened();
    EXPECT_TRUE(sentInput().empty());
}
