// The setting controls: the drop-down reports only a real change of choice (told apart by
// position, so equal names do not mix up their keys) and stays shut while disabled; the image
// quality sliders start within their ranges, "More" widens the bitrate and narrows it back, and
// each callback hears only the settled value, 1 s after the last change, on the fake clock.

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include "../DialogTest.h"
#include "ui/widgets/settings/ComboBox.h"
#include "ui/widgets/settings/ImageQualityWidget.h"

using namespace Qt::StringLiterals;

namespace {

using SettingControlsTest = DialogTest;

// Checks the drop-down and the image quality widget on their own, with callbacks that append what
// they hear to lists. The drop-down is driven through the `activated` signal of its inner combo
// box, the quality widget through its sliders and its "More" box. A slider position stands for a
// value counted in steps from the lower limit, and the expected numbers follow from that. Since
// the clock moves only when a test advances it, a list must still be empty just before the settle
// time ends and hold one value right after.
TEST_F(SettingControlsTest, TheComboBoxReportsOnlyARealChangeOfChoice)
{
    QStringList chosen;
    ComboBox box({u"1"_s, u"2"_s, u"3"_s}, {u"alice"_s, u"bob"_s, u"bob"_s}, u"missing"_s,
        [&](const QString &key) { chosen.append(key); });
    EXPECT_EQ(box.currentKey(), u"1"_s) << "an unknown initial key shows the first entry";
    EXPECT_EQ(box.currentValue(), u"alice"_s);
    // Qt sends `activated` even when the shown entry is picked again, so the control itself has to
    // filter out the repeat.
    Q_EMIT box.dropDown()->activated(0);
    EXPECT_TRUE(chosen.isEmpty()) << "the shown entry again";
    // Positions 2 and 1 are both called "bob". A comparison by name would miss the second choice
    // or report the same key twice.
    Q_EMIT box.dropDown()->activated(2);
    Q_EMIT box.dropDown()->activated(1);
    EXPECT_EQ(chosen, (QStringList {u"3"_s, u"2"_s})) << "each entry's own key";

    ComboBox disabled(
        {u"a"_s}, {u"A"_s}, u"a"_s, [&](const QString &key) { chosen.append(key); }, false);
    EXPECT_FALSE(disabled.dropDown()->isEnabled());
    EXPECT_TRUE(disabled.styleSheet().contains(u"#cccccc"_s)) << "the grey border";
}

TEST_F(SettingControlsTest, InitialValuesOutsideTheirRangesStartAtTheDefaults)
{
    struct Case {
        double quality;
        double fps;
        bool more;
        double startQuality;
        double startFps;
        bool startMore;
    };
    // A value outside its range falls back to the default and is not moved to the nearest limit:
    // 2001 starts at 50, not 2000. 150 is valid only when "More" is allowed.
    for (const Case &each : {Case {150, 30, false, 50, 30, false},
             Case {150, 30, true, 150, 30, true}, Case {9, 4, true, 50, 30, false},
             Case {2000, 120, true, 2000, 120, true}, Case {2001, 121, true, 50, 30, false}}) {
        SCOPED_TRACE(testing::Message() << each.quality << " " << each.fps << " " << each.more);
        ImageQualityWidgetOptions options;
        options.onQualityChanged = [](double) {};
        options.onFpsChanged = [](double) {};
        options.showMoreQuality = each.more;
        options.initQuality = each.quality;
        options.initFps = each.fps;
        ImageQualityWidget widget(services(), options);
        EXPECT_EQ(widget.quality(), each.startQuality);
        EXPECT_EQ(widget.fps(), each.startFps);
        // "More" starts ticked only if the accepted quality needs it. With quality 9 the box is
        // there but unticked, because the start value is 50.
        EXPECT_EQ(widget.more(), each.startMore);
        EXPECT_EQ(widget.moreBox() != nullptr, each.more);
    }
}

TEST_F(SettingControlsTest, SlidersReportTheSettledValueOneSecondAfterTheLastChange)
{
    QList<double> qualities;
    QList<double> rates;
    ImageQualityWidgetOptions options;
    options.onQualityChanged = [&](double value) { qualities.append(value); };
    options.onFpsChanged = [&](double value) { rates.append(value); };
    ImageQualityWidget widget(services(), options);
    // Each move restarts the wait, so ten moves 300 ms apart report nothing. After the loop 300 ms
    // have passed since the last one, and 700 more complete the second. Position 9 stands for 10 +
    // 9 × 5 = 55.
    for (int index = 0; index < 10; ++index) {
        widget.qualitySlider()->setValue(index);
        clock().advance(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(qualities.isEmpty()) << "still moving";
    clock().advance(std::chrono::milliseconds(700));
    EXPECT_EQ(qualities, QList<double> {55}) << "only the last position, in steps of 5";
    widget.fpsSlider()->setValue(3);
    clock().advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(rates.isEmpty());
    clock().advance(std::chrono::milliseconds(1));
    EXPECT_EQ(rates, QList<double> {20});
}

TEST_F(SettingControlsTest, MoreWidensTheBitrateAndTurningItOffDropsToAHundred)
{
    QList<double> qualities;
    ImageQualityWidgetOptions options;
    options.onQualityChanged = [&](double value) { qualities.append(value); };
    options.initQuality = 800;
    ImageQualityWidget widget(services(), options);
    ASSERT_TRUE(widget.more());
    // The wide range runs from 10 to 2000 in steps of 10, so its last position is 199. The narrow
    // one ends at 100 in steps of 5: (100 - 10) / 5 = 18.
    EXPECT_EQ(widget.qualitySlider()->maximum(), 199);
    widget.moreBox()->setChecked(false);
    EXPECT_EQ(widget.quality(), 100);
    EXPECT_EQ(widget.qualitySlider()->maximum(), 18);
    // The drop to 100 caused by the checkbox is reported like a slider move, after the same wait.
    clock().advance(std::chrono::milliseconds(ImageQualityWidget::kSettleMs));
    EXPECT_EQ(qualities, QList<double> {100});
}

TEST_F(SettingControlsTest, WithoutACallbackASliderDoesNotMove)
{
    ImageQualityWidgetOptions options;
    options.onQualityChanged = [](double) {};
    options.showFps = false;
    ImageQualityWidget withoutFps(services(), options);
    EXPECT_EQ(withoutFps.fpsSlider(), nullptr);

    ImageQualityWidgetOptions still;
    ImageQualityWidget idle(services(), still);
    EXPECT_FALSE(idle.qualitySlider()->isEnabled());
    // Setting the value from code is ignored too when nobody listens: the quality stays at its
    // default of 50.
    idle.setQuality(90);
    EXPECT_EQ(idle.quality(), 50);
}

} // namespace
