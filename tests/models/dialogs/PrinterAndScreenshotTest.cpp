// The screenshot dialog's answers to the core and the incoming print-job dialog's choices,
// against the stand-in core with a recording dialog layer.

#include <QSignalSpy>

#include "LiveSession.h"
#include "models/dialogs/PrinterDialogModel.h"
#include "models/frames/ScreenshotFlow.h"
#include "models/session/FfiModel.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;

// Plays both sides of two dialogs. A delivered event stands for the core's request, a recording
// dialog layer keeps what would have been shown, and the tests make the user's choice on it and
// read the call that goes back to the core. Answers arrive asynchronously, so they are awaited,
// and recorded calls pile up over the cases of a test, so counts are compared with those taken
// beforehand.
class ScreenshotTest : public LiveSession
{
protected:
    /// A "screenshot" event with an empty message: the dialog with its three actions.
    const ScreenshotDialogActions &offered()
    {
        deliver({{"name", "screenshot"}, {"msg", ""}});
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The count of
        // one holds only if the caller cleared the dialogs of earlier rounds.
        EXPECT_EQ(dialogs().screenshots.size(), 1);
        return dialogs().screenshots.last();
    }
    /// The actions the core was given, in order.
    std::vector<std::string> answers()
    {
        std::vector<std::string> actions;
        for (const nlohmann::json &call : control().calls("session_handle_screenshot"))
            actions.push_back(call["args"]["action"]);
        return actions;
    }
};

TEST_F(ScreenshotTest, EachChoiceGivesTheCoreItsAnswer)
{
    startSession();
    struct Case {
        const char *what;
        std::function<void(const ScreenshotDialogActions &)> choose;
        // The path the file dialog returns; without one the user closed it.
        std::optional<QString> savedAs;
        // What the core receives: "1" to copy, "2" to drop the screenshot, or "0:" followed by the
        // path to save it. Closing the file dialog therefore answers the same "2" as cancel.
        std::string answer;
    };
    const QString path = u"/tmp/shots/screen.png"_s;
    const Case cases[] = {
        {"copy", [](const ScreenshotDialogActions &a) { a.copyToClipboard(); }, {}, "1"},
        {"cancel", [](const ScreenshotDialogActions &a) { a.cancel(); }, {}, "2"},
        {"save as", [](const ScreenshotDialogActions &a) { a.saveAs(); }, path,
            "0:/tmp/shots/screen.png"},
        {"save as, cancelled", [](const ScreenshotDialogActions &a) { a.saveAs(); }, {}, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().savePath = c.savedAs;
        // Taken before the choice, as the answers of earlier cases stay recorded.
        const std::size_t before = answers().size();
        c.choose(offered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers().size() == before + 1; }, 5000));
        EXPECT_EQ(answers().back(), c.answer);
        // The actions are references into this list, so it is cleared only after the choice has
        // been answered. Without this, offered() would find two dialogs in the next case.
        dialogs().screenshots.clear();
    }
    // Two of the four cases choose "save as", and both asked for a path, including the one that
    // was cancelled.
    ASSERT_EQ(dialogs().saveRequests.size(), 2);
    const SaveFileRequest &request = dialogs().saveRequests.first();
    // The fake clock has not moved since the request, so the name worked out here is the one that
    // was suggested.
    EXPECT_EQ(request.suggestedName, screenshotflow::suggestedFileName(clock().msecsSinceEpoch()));
    EXPECT_EQ(request.extensions, QStringList {u"png"_s});
}

TEST_F(ScreenshotTest, TheCoresReasonsAreShownInAMessageBox)
{
    startSession();
    // Stands for a screenshot request still waiting for its answer.
    model().screenshotTimer().start(std::chrono::seconds(30));
    deliver({{"name", "screenshot"}, {"msg", "Display is off"}});
    EXPECT_FALSE(model().screenshotTimer().isActive()) << "the request is over";
    ASSERT_EQ(dialogs().boxes.size(), 1);
    EXPECT_EQ(dialogs().boxes[0].request.type, u"custom-nook-nocancel-hasclose"_s);
    EXPECT_EQ(dialogs().boxes[0].request.title, u"Take screenshot"_s);
    EXPECT_EQ(dialogs().boxes[0].request.text, u"Display is off"_s);
    EXPECT_TRUE(dialogs().screenshots.isEmpty());

    // A save that the core cannot carry out shows its error text.
    control().script("session_handle_screenshot", {{"value", "disk full"}});
    dialogs().savePath = u"/nowhere/x.png"_s;
    deliver({{"name", "screenshot"}, {"msg", ""}});
    dialogs().screenshots.last().saveAs();
    // The box of the first part is still in the list, so the error is the second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs().boxes.size() == 2; }, 5000));
    EXPECT_EQ(dialogs().boxes[1].request.type, u"custom-nook-nocancel-hasclose-error"_s);
    EXPECT_EQ(dialogs().boxes[1].request.text, u"disk full"_s);
}

TEST(ScreenshotName, CarriesTheWholeSecondsSinceTheEpoch)
{
    // Milliseconds are cut off, not rounded: 12'900 gives 12.
    EXPECT_EQ(screenshotflow::suggestedFileName(12'900), u"screenshot_12.png"_s);
    EXPECT_EQ(screenshotflow::suggestedFileName(1'700'000'000'999), u"screenshot_1700000000.png"_s);
}

TEST(PrinterList, IsARowPerPrinterBetweenThreeAndEightRows)
{
    // A row is 30 high. Two printers still get three rows (90), five get 150, and from eight on
    // the height stays at 240.
    const std::pair<int, int> cases[] = {{0, 90}, {1, 90}, {2, 90}, {5, 150}, {10, 240}, {12, 240}};
    for (const auto &[printers, height] : cases)
        EXPECT_EQ(PrinterDialogModel::listHeight(printers), height) << printers << " printers";
}

class PrinterDialogTest : public LiveSession
{
protected:
    // Delivers a print job and returns the newest dialog. Earlier ones stay in the list, so the
    // last entry is taken.
    PrinterDialogModel &request(int id = 7)
    {
        deliver({{"name", "printer_request"}, {"id", id}, {"path", "/spool/job.pdf"}});
        EXPECT_FALSE(dialogs().printers.empty());
        return *dialogs().printers.back();
    }
    // Null until a first response was sent, which the tests use to wait for it.
    nlohmann::json response() { return control().lastArgs("session_printer_response"); }
    QString option(const char *key)
    {
        return context().options().localOption(QString::fromLatin1(key));
    }
    void flush()
    {
        // The stores are written asynchronously; a synchronous read after a round trip sees them.
        testcore::resultOf(context().options().setLocalOption(u"flush"_s, u"1"_s));
    }
};

TEST_F(PrinterDialogTest, OkPrintsOnTheChosenPrinterAndKeepsWhatTheBoxesAskFor)
{
    control().config({{"printers", nlohmann::json::array({"Office", "Lab", "Velthar Printer"})}});
    startSession();
    control().config({{"printers", nlohmann::json::array({"Office", "Lab", "Velthar Printer"})}});
    PrinterDialogModel &dialog = request();
    // Three printers are configured but two are listed: the third is left out of the choice.
    EXPECT_EQ(dialog.printers(), (QStringList {u"Office"_s, u"Lab"_s}));
    EXPECT_EQ(dialog.action(), PrinterDialogModel::kActionDefault);

    dialog.tapPrinter(u"Lab"_s);
    EXPECT_EQ(dialog.selectedPrinter(), u"Office"_s) << "rows do nothing for the default printer";
    dialog.setAction(PrinterDialogModel::kActionSelected);
    dialog.tapPrinter(u"Lab"_s);
    EXPECT_EQ(dialog.selectedPrinter(), u"Lab"_s);
    // Without this the choice would apply to this job alone; the options read below are what it
    // keeps.
    dialog.setSaveSettings(true);
    // The spy must exist before submit, or it would miss the signal.
    QSignalSpy closing(&dialog, &PrinterDialogModel::closeRequested);
    dialog.submit();
    EXPECT_EQ(closing.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !response().is_null(); }, 5000));
    EXPECT_EQ(response(),
        (nlohmann::json {{"sessionId", sessionId()}, {"id", 7}, {"path", "/spool/job.pdf"},
            {"printerName", "Lab"}}));
    flush();
    EXPECT_EQ(option("allow-printer-dialog-save"), u"Y"_s);
    EXPECT_EQ(option("printer-selected-name"), u"Lab"_s);
    EXPECT_EQ(option("printer-incomming-job-action"), u"selected"_s);
    // Keeping the settings is separate from printing without asking, which this dialog was not
    // told to do.
    EXPECT_NE(option("allow-printer-auto-print"), u"Y"_s);

    // The next job starts from what was kept.
    PrinterDialogModel &next = request(8);
    EXPECT_EQ(next.action(), PrinterDialogModel::kActionSelected);
    EXPECT_EQ(next.selectedPrinter(), u"Lab"_s);
    EXPECT_TRUE(next.saveSettings());
}

TEST_F(PrinterDialogTest, DontShowAgainTurnsOnAutoPrintOnlyWithOk)
{
    startSession();
    // The texts are the expected state after the first answer. An empty answeredPath is how a
    // refusal reaches the core, and an empty action or autoPrint means that the option holds no
    // value.
    struct Case {
        const char *what;
        bool ok;
        const char *action;
        const char *autoPrint;
        const char *answeredPath;
    };
    const Case cases[] = {
        {"cancel refuses the job and dismisses later ones", false, "dismiss", "", ""},
        {"ok prints and prints later ones without asking", true, "", "Y", "/spool/job.pdf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrinterDialogModel &dialog = request();
        dialog.setDontShowAgain(true);
        // Counted before answering, since the second case finds the first one's response already
        // recorded.
        const std::size_t answered = control().calls("session_printer_response").size();
        c.ok ? dialog.submit() : dialog.cancel();
        c.ok ? dialog.cancel() : dialog.submit(); // a second answer is ignored
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return control().calls("session_printer_response").size() == answered + 1; },
            5000));
        QCoreApplication::processEvents();
        // Events were processed once more, so an answer from the second call would have shown up
        // here.
        EXPECT_EQ(control().calls("session_printer_response").size(), answered + 1);
        EXPECT_EQ(response()["path"], c.answeredPath);
        EXPECT_EQ(response()["printerName"], "");
        flush();
        // The second case starts with the "dismiss" kept by the first one, and pressing OK has to
        // empty it again.
        EXPECT_EQ(option("printer-incomming-job-action"), QString::fromLatin1(c.action));
        EXPECT_EQ(option("allow-printer-auto-print"), QString::fromLatin1(c.autoPrint));
    }
}

TEST_F(PrinterDialogTest, AJobWithoutANumberOrPathIsIgnored)
{
    startSession();
    // A text that is no number, a missing path and a fractional number: each makes the job
    // unusable, and no dialog opens.
    for (const nlohmann::json &job : {nlohmann::json {{"id", "x"}, {"path", "/a"}},
             nlohmann::json {{"id", 3}}, nlohmann::json {{"id", 1.5}, {"path", "/a"}}}) {
        nlohmann::json event = job;
        event["name"] = "printer_request";
        deliver(event);
    }
    EXPECT_TRUE(dialogs().printers.empty());
    deliver({{"name", "printer_request"}, {"id", "12"}, {"path", "/a"}});
    // One valid job opens one dialog, which also shows that the earlier events were refused for
    // their content and not lost on the way.
    EXPECT_EQ(dialogs().printers.size(), 1u) << "a decimal text is a number";
}
