// The custom scale row as a user drives it: the stored percent in the thumb, a drag to a new
// percent, the step buttons, and one application after the pause. With VELTHAR_SCREENSHOT_DIR
// set, the row is also saved there as custom-scale-row.png.

#include "ui/toolbar/display/CustomScaleRow.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "WindowTest.h"
#include "common/CustomScaleSlider.h"
#include "models/session/FFI.h"
#include "models/toolbar/display/CustomScaleControls.h"
#include "ui/toolbar/display/ValueThumbSlider.h"

using namespace Qt::StringLiterals;

// Runs the row against a scripted core and a clock that the test moves itself. The stored percent
// is scripted before the row is built, and SetUp returns once the row has read it, so a test
// starts from 250. Drags and button clicks change the controls and the thumb text at once, while
// storing waits for the apply delay on that clock. The row is destroyed before the session object
// it refers to.
class CustomScaleRowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        WindowContext &window = openedWindow(u"remote"_s);
        m_ffi = std::make_unique<FFI>(window);
        // Scripted ahead of the row's construction, because the row reads the option on its own
        // and the answer has to be there by then.
        control().script("session_get_ui_option", {{"value", "250"}});
        m_row = std::make_unique<CustomScaleRow>(*m_ffi);
        m_row->resize(320, 40);
        m_row->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_row.get()));
        // The read is asynchronous. Without this wait a test could act on the value before the
        // stored one and have it overwritten later.
        ASSERT_TRUE(QTest::qWaitFor([this] { return row().controls().scalePercent() == 250; }));
    }
    void TearDown() override
    {
        m_row.reset();
        m_ffi.reset();
        WindowTest::TearDown();
    }

    CustomScaleRow &row() { return *m_row; }
    // The step buttons have no accessor, so they are found by tooltip; null when no button carries
    // it.
    QToolButton *button(const QString &tip)
    {
        for (QToolButton *b : row().findChildren<QToolButton *>()) {
            if (b->toolTip() == tip)
                return b;
        }
        return nullptr;
    }
    /// The slider's x for a position of its track.
    int xAt(double position)
    {
        // The thumb's centre travels from half a thumb width inside the left edge to half a thumb
        // width inside the right one. Position 0 thus maps to `inset`, position 1 to width minus
        // `inset`.
        const double inset = ValueThumbSlider::kThumbWidth / 2.0;
        return int(inset + position * (row().slider().width() - 2 * inset));
    }

private:
    std::unique_ptr<FFI> m_ffi;
    std::unique_ptr<CustomScaleRow> m_row;
};

TEST_F(CustomScaleRowTest, DragAndStepsChangeThePercentAndApplyItOnce)
{
    ValueThumbSlider &slider = row().slider();
    EXPECT_EQ(slider.thumbText(), u"250%"_s) << "the stored percent";
    EXPECT_NEAR(slider.position(), customscale::percentToPosition(250), 1.0 / 995);

    if (qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR")) {
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        EXPECT_TRUE(row().grab().save(dir.filePath(u"custom-scale-row.png"_s)));
    }

    // A drag that ends near a third lands on 100 %.
    const int y = slider.height() / 2;
    // The press and both moves pass through other percents on the way. 0.335 is slightly past a
    // third (0.3333), so landing on exactly 100 shows that the slider snaps there.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(xAt(0.8), y));
    QTest::mouseMove(&slider, QPoint(xAt(0.5), y));
    QTest::mouseMove(&slider, QPoint(xAt(0.335), y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(xAt(0.335), y));
    EXPECT_EQ(row().controls().scalePercent(), 100);
    EXPECT_EQ(slider.thumbText(), u"100%"_s);

    QToolButton *increase = button(u"Increase"_s);
    QToolButton *decrease = button(u"Decrease"_s);
    ASSERT_TRUE(increase && decrease);
    // Two steps up and one down from 100 give 101, which shows a step of one percent in both
    // directions.
    increase->click();
    increase->click();
    decrease->click();
    EXPECT_EQ(slider.thumbText(), u"101%"_s);

    // The answers are scripted before the clock moves, since applying stores the value and then
    // reads the view style and the percent back.
    control().script("session_set_ui_option", {{"value", nullptr}});
    control().script("session_get_view_style", {{"value", "custom"}}, 2);
    control().script("session_get_ui_option", {{"value", "101"}}); // the canvas reads it back
    // The spy must exist before the clock advances, or a signal sent during the advance would be
    // missed.
    QSignalSpy applied(&row().controls(), &CustomScaleControls::applied);
    clock().advance(CustomScaleControls::kApplyDelay);
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(applied.front().front().toInt(), 101);
    const nlohmann::json stored = control().calls("session_set_ui_option");
    // The drag and the three clicks all fell within one pause, so they end in a single store
    // holding the last value, not one per change.
    ASSERT_EQ(stored.size(), 1u);
    // The option is stored as text, although the signal carries the percent as a number.
    EXPECT_EQ(control().lastArgs("session_set_ui_option")["v"], "101");
}
