// The custom scale: where a percent stands on the slider and back, the snap to 100 %, the
// nudges, and the 300 ms pause before a percent is stored and applied to the session.

#include <cmath>

#include <QSignalSpy>

#include "LiveSession.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/CustomScaleSlider.h"
#include "models/canvas/CanvasModel.h"
#include "models/toolbar/display/CustomScaleControls.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Pins the mapping between slider positions 0 … 1 and percents 5 … 1000, then drives the controls
// built on it against a live session. The plain tests feed tables of numbers to pure functions.
// The session tests move the slider or nudge it, advance the test clock past the pause, and then
// compare the percent shown with the calls the core recorded and the option it keeps. The constant
// below is where 100 % stands: the lower third of the track holds 95 percents, the rest 900.
constexpr double kThird = 1.0 / 3.0;

} // namespace

TEST(CustomScaleSlider, PercentToPositionSplitsTheTrackAtAThird)
{
    // Each part of the track is linear on its own: 550 is halfway from 100 to 1000, so it stands
    // at 1/3 + 450/900 · 2/3 = 2/3.
    const struct {
        int percent;
        double position;
    } cases[] = {
        {5, 0},
        {100, kThird},
        {550, 2 * kThird},
        {1000, 1},
        {52, 47.0 / 95 * kThird}, // inside the lower third, linear
        {3, 0}, // clamped first
        {1200, 1},
        {-50, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_NEAR(customscale::percentToPosition(c.percent), c.position, 1e-12);
    }
}

TEST(CustomScaleSlider, PositionToPercentRoundsAndClampsTheEnds)
{
    // Above the third, a full unit of position is worth 1350 percents: 0.5 gives 100 + (0.5 − 1/3)
    // · 1350 = 325, and 0.3394 gives 108.19, rounded to 108. NaN compares false with every bound,
    // so it needs a row of its own; it has to end at the lower limit.
    const struct {
        double position;
        int percent;
    } cases[] = {
        {0, 5},
        {kThird, 100},
        {0.5, 325},
        {1, 1000},
        {-0.1, 5},
        {1.2, 1000},
        {std::nan(""), 5},
        {0.3394, 108},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(customscale::positionToPercent(c.position), c.percent);
    }
    // Every percent survives the round trip through its position.
    for (int percent = 5; percent <= 1000; ++percent) {
        // An ASSERT, so a broken mapping stops at its first wrong percent instead of reporting
        // hundreds of them.
        ASSERT_EQ(customscale::positionToPercent(customscale::percentToPosition(percent)), percent);
    }
}

TEST(CustomScaleSlider, SnapLandsNearbyPositionsOnOneHundredPercent)
{
    // The rows bracket the reach of the snap: 0.3274 is 0.0059 from the third and is pulled in,
    // 0.3394 is 0.0061 away and stays. Positions off the track are clamped to its ends.
    const struct {
        double position;
        double snapped;
    } cases[] = {
        {0.339, kThird},
        {0.3274, kThird},
        {0.3394, 0.3394},
        {-0.01, 0},
        {1.5, 1},
        {0.7, 0.7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(customscale::snapPosition(c.position), c.snapped);
    }
    // On a slider of 995 steps, 326 … 337 all give 100 %; their neighbours do not.
    const auto percentAtStep = [](int step) {
        // Without the snap, step 326 (0.3276) would read 98 % and step 337 (0.3387) would read 107
        // %.
        return customscale::positionToPercent(customscale::snapPosition(step / 995.0));
    };
    for (int step = 326; step <= 337; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(percentAtStep(step), 100);
    }
    // Step 325 is 0.0067 below the third, out of reach, and reads 5 + 0.3266 · 285 = 98; step 338
    // reads 108.6, so 109.
    EXPECT_EQ(percentAtStep(325), 98);
    EXPECT_EQ(percentAtStep(338), 109);
}

class CustomScaleControlsTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        startSession();
        // Forgets the calls made while the session started, so that the counts below hold only
        // what a test causes.
        control().request({{"cmd", "clearCalls"}});
    }

    QuorvaneSessionOps &core() { return context().platformFFI().sessionOps(); }
    std::optional<QString> storedPercent()
    {
        // Asks the core and not the controls, so a percent that is shown but not yet applied does
        // not appear here.
        return testcore::resultOf(
            core().sessionGetUiOption(ffi().sessionId(), u"custom_scale_percent"_s));
    }
    // Not filtered by key: any UI option written through this call counts.
    nlohmann::json storedCalls() { return control().calls("session_set_ui_option"); }
    /// Runs the pause out and waits for the core to take the applied percent.
    void settle(CustomScaleControls &controls)
    {
        // The spy has to exist before the clock moves, or a signal sent during the advance would
        // be missed.
        QSignalSpy applied(&controls, &CustomScaleControls::applied);
        clock().advance(CustomScaleControls::kApplyDelay);
        ASSERT_TRUE(applied.wait(5000));
    }
};

TEST_F(CustomScaleControlsTest, LoadShowsTheStoredPercentClamped)
{
    // The null row must stay first: it stores nothing, and a value written by an earlier row would
    // still be in the core.
    const struct {
        const char *stored;
        int percent;
    } cases[] = {{nullptr, 100}, {"250", 250}, {"3", 5}, {"2000", 1000}, {"abc", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        if (c.stored) {
            testcore::resultOf(core().sessionSetUiOption(
                ffi().sessionId(), u"custom_scale_percent"_s, QString::fromLatin1(c.stored)));
        }
        CustomScaleControls controls(ffi());
        testcore::resultOf(controls.load());
        EXPECT_EQ(controls.scalePercent(), c.percent);
        EXPECT_DOUBLE_EQ(controls.sliderPosition(), customscale::percentToPosition(c.percent));
    }
}

TEST_F(CustomScaleControlsTest, ADragIsAppliedOnceThreeHundredMillisecondsAfterItStops)
{
    // Starts from another style, so that the "custom" read at the end can only come from the
    // apply.
    testcore::resultOf(core().sessionSetViewStyle(ffi().sessionId(), u"adaptive"_s));
    CustomScaleControls controls(ffi());
    QSignalSpy chosen(&controls, &CustomScaleControls::percentChosen);
    // The three gaps add up to 600 ms, twice the pause, yet none reaches 300 ms alone. That works
    // only if each change restarts the pause.
    for (int percent : {120, 180, 250}) {
        controls.onSliderChanged(customscale::percentToPosition(percent));
        clock().advance(200ms); // still moving: nothing reaches the core
    }
    EXPECT_EQ(controls.scalePercent(), 250);
    EXPECT_EQ(chosen.size(), 3);
    EXPECT_TRUE(storedCalls().empty());

    settle(controls);
    ASSERT_EQ(storedCalls().size(), 1u);
    EXPECT_EQ(storedPercent(), u"250"_s);
    // Applying a percent switches the view style to "custom" and rescales the canvas.
    EXPECT_EQ(testcore::resultOf(core().sessionGetViewStyle(ffi().sessionId())), u"custom"_s);
    EXPECT_EQ(ffi().canvasModel().lastViewStyle().style, u"custom"_s);
}

TEST_F(CustomScaleControlsTest, NudgesMoveByOnePercentAndStopAtTheLimits)
{
    // Never loaded, so the controls stand at their initial 100 %.
    CustomScaleControls controls(ffi());
    for (int i = 0; i < 3; ++i)
        controls.nudgeScale(+1);
    EXPECT_EQ(controls.scalePercent(), 103);
    EXPECT_DOUBLE_EQ(controls.sliderPosition(), customscale::percentToPosition(103));
    settle(controls);
    EXPECT_EQ(storedCalls().size(), 1u) << "three nudges in one pause apply once";
    EXPECT_EQ(storedPercent(), u"103"_s);

    // At a limit the nudge still reaches the session, with the limit.
    controls.onSliderChanged(1.0);
    settle(controls);
    // Created after the slider move was settled, so it counts the nudge alone.
    QSignalSpy chosen(&controls, &CustomScaleControls::percentChosen);
    controls.nudgeScale(+1);
    EXPECT_EQ(controls.scalePercent(), 1000);
    EXPECT_EQ(chosen.size(), 1);
    settle(controls);
    EXPECT_EQ(storedPercent(), u"1000"_s);

    controls.onSliderChanged(0.0);
    controls.nudgeScale(-1);
    EXPECT_EQ(controls.scalePercent(), 5);
}

TEST_F(CustomScaleControlsTest, AnUnchangedSliderPositionDoesNothing)
{
    CustomScaleControls controls(ffi());
    controls.onSliderChanged(0.5);
    QSignalSpy changed(&controls, &CustomScaleControls::changed);
    QSignalSpy chosen(&controls, &CustomScaleControls::percentChosen);
    controls.onSliderChanged(0.5);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(chosen.isEmpty());
    // A nearby position of the same percent still moves the slider and counts as a change.
    controls.onSliderChanged(0.5 + 1e-5);
    // The shift is worth 1e-5 · 1350 = 0.0135 percent, which rounding removes.
    EXPECT_EQ(controls.scalePercent(), 325);
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(CustomScaleControlsTest, AChangeLeftPendingWhenTheRowGoesIsDropped)
{
    testcore::resultOf(
        core().sessionSetUiOption(ffi().sessionId(), u"custom_scale_percent"_s, u"150"_s));
    // The set-up write above goes through the same core call and would otherwise be counted.
    control().request({{"cmd", "clearCalls"}});
    {
        CustomScaleControls controls(ffi());
        controls.onSliderChanged(customscale::percentToPosition(400));
        // One millisecond short of the pause, so the change is still pending when the controls are
        // destroyed.
        clock().advance(299ms);
    }
    clock().advance(10s);
    barrier(); // nothing asynchronous may still be on its way
    EXPECT_TRUE(storedCalls().empty());
    EXPECT_EQ(storedPercent(), u"150"_s);
}

TEST_F(CustomScaleControlsTest, AFailedApplyKeepsTheShownPercent)
{
    CustomScaleControls controls(ffi());
    QSignalSpy applied(&controls, &CustomScaleControls::applied);
    control().script("session_set_ui_option", {{"fail", {{"message", "store locked"}}}});
    controls.nudgeScale(+40);
    clock().advance(CustomScaleControls::kApplyDelay);
    // settle() cannot be used here, as it waits for a signal that a failed apply does not send.
    // The recorded call shows that the attempt was made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedCalls().empty(); }, 5000));
    // Lets the failure travel back first; checked earlier, the empty spy would prove nothing.
    barrier();
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(controls.scalePercent(), 140);
}
