// Small pieces the session pages and the connection manager share: the stored positions of the
// draggable overlays, the quality monitor's rows and the incoming print jobs' options.

#include "ModelTest.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "models/dialogs/PrinterOptions.h"
#include "models/session/QualityMonitorModel.h"
#include "models/session/QualityMonitorRows.h"
#include "models/window/DraggablePositions.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Checks stored overlay positions, quality monitor rows and printer options against the exact
// texts they are read from or written as. DraggableKeyPosition turns "x,y" texts into points and
// back and holds a box inside its window, while DraggablePositions loads such points from the
// local options and saves them after a delay. The monitor rows come from plain data. The tests on
// the ModelTest fixture look at the calls the core recorded, so they reset that record after their
// setup and before the step that is measured.
TEST(DraggablePosition, StoredTextsReadAsTwoNumbersOrUnset)
{
    // Exactly two numbers are needed. "1," does split into two parts, but the second is empty.
    // "nan" needs a refusal of its own, because Qt's number parsing accepts it and a position that
    // is no number could not be compared with any edge.
    const std::pair<const char *, std::optional<QPointF>> cases[] = {
        {"20.0,80.0", QPointF(20, 80)},
        {"-3.5,1e3", QPointF(-3.5, 1000)},
        {"", std::nullopt},
        {"20.0", std::nullopt},
        {"1,2,3", std::nullopt},
        {"x,2", std::nullopt},
        {"1,", std::nullopt},
        {"nan,4", std::nullopt},
    };
    for (const auto &[text, point] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DraggableKeyPosition::parse(QString::fromLatin1(text)), point);
    }
    // Whole numbers are written with ".0", and fractions with enough digits to read back as the
    // same value, as 1/3 shows with its sixteen.
    const std::pair<QPointF, const char *> written[] = {
        {{20, 80}, "20.0,80.0"},
        {{0.1, -7.25}, "0.1,-7.25"},
        {{1.0 / 3, 0}, "0.3333333333333333,0.0"},
        {{-999999, -999999}, "-999999.0,-999999.0"},
    };
    for (const auto &[point, text] : written) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DraggableKeyPosition::format(point), QString::fromLatin1(text));
        // Writing and reading must lead back to the same point, or a box would creep with every
        // save and load.
        EXPECT_EQ(DraggableKeyPosition::parse(DraggableKeyPosition::format(point)), point);
    }
}

TEST(DraggablePosition, DragsAndAdjustsKeepTheBoxInsideTheWindow)
{
    // The top left corner may go no further than window minus box, here 800 - 250 = 550 and 600 -
    // 350 = 250. A drag from (500, 200) by (300, 300) would reach (800, 500) and is cut to that
    // corner.
    const QSizeF chat(250, 350);
    const QSizeF window(800, 600);
    EXPECT_EQ(DraggableKeyPosition::dragged({100, 100}, {30, -20}, chat, window), QPointF(130, 80));
    EXPECT_EQ(
        DraggableKeyPosition::dragged({500, 200}, {300, 300}, chat, window), QPointF(550, 250))
        << "never past the right or bottom edge";
    EXPECT_EQ(DraggableKeyPosition::dragged({10, 10}, {-50, -50}, chat, window), QPointF(0, 0));
    // The right limit is 200 - 250 = -50 here, so the lower limit of 0 has to win over it.
    EXPECT_EQ(DraggableKeyPosition::dragged({0, 0}, {40, 0}, chat, {200, 600}).x(), 0)
        << "in a window narrower than the box it sits at 0";
}

class OverlayPositions : public ModelTest
{
};

TEST_F(OverlayPositions, APositionIsStoredOnce500MsAfterTheLastMoveAndAdjustedBackInside)
{
    ModelContext &context = openedContext();
    // Both options must be stored before load() reads them. Chat gets a good text, the mobile
    // actions an unreadable one and the keyboard bar none at all; the last two both end up
    // invalid.
    testcore::resultOf(
        context.options().setLocalUiOption(u"draggablePositionChat"_s, u"12.5,40.0"_s));
    testcore::resultOf(context.options().setLocalUiOption(u"draggablePositionMobile"_s, u"oops"_s));
    DraggablePositions positions(context);
    positions.load();
    EXPECT_EQ(positions.chat().position(), QPointF(12.5, 40));
    EXPECT_TRUE(positions.mobileActions().isInvalid());
    EXPECT_TRUE(positions.keyboardBar().isInvalid());

    // Forgets the two setup writes, so that the calls counted below are saves of moved positions
    // only.
    control().reset();
    // Each move restarts the wait. The loop takes 500 ms in all, so a delay counted from the first
    // move would already have run out at its end. The last move is then 100 ms old, and 399 ms
    // more make 499.
    for (int step = 1; step <= 5; ++step) {
        positions.chat().update({10.0 * step, 20});
        clock().advance(100ms);
    }
    clock().advance(399ms);
    // Runs the event loop for a while, so that a save made too early would reach the core before
    // the check.
    QTest::qWait(20);
    EXPECT_TRUE(control().calls("set_local_ui_option").empty()) << "not before 500 ms";
    clock().advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control().calls("set_local_ui_option").empty(); }));
    // Leaves time for a second write to show up. One write with the last point is expected, none
    // for the points in between.
    QTest::qWait(20);
    ASSERT_EQ(control().calls("set_local_ui_option").size(), 1u);
    EXPECT_EQ(control().lastArgs("set_local_ui_option")["v"], "50.0,20.0");

    // The window shrank: back inside, 28 px free at the bottom, never negative.
    DraggableKeyPosition &chat = positions.chat();
    chat.update({700, 500});
    // The limits are 800 - 250 = 550 across and 600 - 350 - 28 = 222 down, so (700, 500) is pulled
    // back on both axes.
    chat.tryAdjust(250, 350, 1, {800, 600});
    EXPECT_EQ(chat.position(), QPointF(550, 222));
    // Both limits are negative now, 200 - 250 = -50 and 300 - 350 - 28 = -78, and the box goes to
    // the corner.
    chat.tryAdjust(250, 350, 1, {200, 300});
    EXPECT_EQ(chat.position(), QPointF(0, 0));
    chat.update({10, 10});
    chat.tryAdjust(200, 45, 2, {800, 600});
    EXPECT_EQ(chat.position(), QPointF(10, 10)) << "inside already: unchanged";
}

TEST(QualityRows, EveryFigureShowsOrADash)
{
    // Nothing is set, so each row falls back to a dash. Rows with a unit keep it after the dash,
    // which gives "-ms" and "-kb".
    QualityMonitorData none;
    const QList<QualityMonitorRow> empty = qualityMonitorRows(none);
    QStringList labels;
    QStringList values;
    for (const QualityMonitorRow &row : empty) {
        labels << row.label;
        values << row.value;
    }
    EXPECT_EQ(labels,
        (QStringList {
            u"Speed"_s, u"FPS"_s, u"Delay"_s, u"Target Bitrate"_s, u"Codec"_s, u"Chroma"_s}));
    EXPECT_EQ(values, (QStringList {u"-"_s, u"-"_s, u"-ms"_s, u"-kb"_s, u"-"_s, u"-"_s}));
    // Rows are addressed by position here and below: 2 is the delay and 3 the target bitrate, so a
    // new row in front of them shifts these checks.
    EXPECT_TRUE(empty[2].highlighted);

    QualityMonitorData full {u"1.2MB/s"_s, u"30"_s, u"45"_s, u"2000"_s, u"H264"_s, u"4:2:0"_s};
    EXPECT_EQ(qualityMonitorRows(full)[2].value, u"45ms"_s);
    EXPECT_EQ(qualityMonitorRows(full)[3].value, u"2000kb"_s);
    // A delay of 45 is shown as 0ms when the frame rates are missing or all zero; "10 0" has one
    // that is not zero, so 45ms stays. With no delay at all the dash wins, as the empty data above
    // shows.
    const std::pair<std::optional<QString>, const char *> delays[]
        = {{u"0"_s, "0ms"}, {u"0 0 00"_s, "0ms"}, {std::nullopt, "0ms"}, {u"10 0"_s, "45ms"}};
    for (const auto &[fps, shown] : delays) {
        SCOPED_TRACE(shown);
        full.fps = fps;
        EXPECT_EQ(qualityMonitorRows(full)[2].value, QString::fromLatin1(shown));
    }
}

class PrinterOptionsLoad : public ModelTest
{
};

TEST_F(PrinterOptionsLoad, AGonePrinterResetsTheChoiceOnlyWhileJobsGoToIt)
{
    struct Case {
        const char *what;
        const char *action;
        const char *selected;
        nlohmann::json printers;
        const char *loadedAction;
        const char *loadedPrinter;
        // Whether loading must write the changed choice back to the local options.
        bool rewritten;
    };
    // With the action "selected" and "Old" gone, the action becomes empty and the first printer,
    // "Office", takes its place, or an empty name if none is left. Under any other action here a
    // missing printer is left alone. "print-twice" reads as empty and so behaves like the default
    // printer.
    const Case cases[] = {
        {"kept", "selected", "Lab", {"Office", "Lab"}, "selected", "Lab", false},
        {"gone, two left", "selected", "Old", {"Office", "Lab"}, "", "Office", true},
        {"gone, none left", "selected", "Old", nlohmann::json::array(), "", "", true},
        {"dismissed jobs keep it", "dismiss", "Old", {"Office"}, "dismiss", "Old", false},
        {"default printer", "", "Old", {"Office"}, "", "Old", false},
        {"unknown action", "print-twice", "Old", {"Office"}, "", "Old", false},
    };
    ModelContext &context = openedContext();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        control().reset();
        control().config({{"printers", c.printers}});
        AppOptions &options = context.options();
        testcore::resultOf(options.setLocalOption(
            u"printer-incomming-job-action"_s, QString::fromLatin1(c.action)));
        testcore::resultOf(
            options.setLocalOption(u"printer-selected-name"_s, QString::fromLatin1(c.selected)));
        // Drops the calls of the two setup writes, so that only what load() writes is counted; the
        // printer list is given again after the reset.
        control().reset();
        control().config({{"printers", c.printers}});
        const PrinterOptions loaded = PrinterOptions::load(context);
        EXPECT_EQ(loaded.action, QString::fromLatin1(c.loadedAction));
        EXPECT_EQ(loaded.selectedPrinter, QString::fromLatin1(c.loadedPrinter));
        EXPECT_EQ(loaded.printerNames.size(), qsizetype(c.printers.size()));
        if (c.rewritten) {
            // load() returns the new choice at once while the writes may still be under way, so
            // the stored values are waited for.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return options.localOption(u"printer-incomming-job-action"_s).isEmpty()
                    && options.localOption(u"printer-selected-name"_s)
                    == QString::fromLatin1(c.loadedPrinter);
            })) << "both stored";
            // One write for each of the two options, with no repeats.
            EXPECT_EQ(control().calls("main_set_local_option").size(), 2u);
        } else {
            // Gives an unwanted write time to arrive before its absence is checked.
            QTest::qWait(10);
            EXPECT_TRUE(control().calls("main_set_local_option").empty());
            EXPECT_EQ(options.localOption(u"printer-incomming-job-action"_s),
                QString::fromLatin1(c.action))
                << "an unknown action reads as empty for this loading only";
        }
    }
}
