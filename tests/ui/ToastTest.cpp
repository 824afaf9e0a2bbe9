// Toasts: each stays three seconds of its own, placed by its alignment, under nothing's way.

#include "ui/widgets/Toast.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "FakeClock.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Sends the deletions that deleteLater() has queued. Qt carries them out once control returns to
// an event loop, and these tests run none, so a QPointer would go on seeing a toast that is
// already on its way out.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(Toast, EachToastGoesThreeSecondsAfterItsOwnStart)
{
    FakeClock clock;
    QWidget window;
    window.resize(800, 600);
    window.show();
    QPointer<Toast> first
        = Toast::showToast(&window, u"Copied"_s, Toast::kDefaultAlignment, &clock);
    clock.advance(2s);
    QPointer<Toast> second
        = Toast::showToast(&window, u"Copied again"_s, Toast::kDefaultAlignment, &clock);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible() && second->isVisible()) << "toasts do not replace each other";

    // The first toast started at 0 s and the second at 2 s. This step reaches 2.999 s, one
    // millisecond short of the first toast's end. The next reaches 3 s, when the second is only 1
    // s old, and the last brings the second to 3 s of its own.
    clock.advance(999ms);
    flushDeletes();
    EXPECT_TRUE(first);
    clock.advance(1ms);
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    clock.advance(2s);
    flushDeletes();
    EXPECT_FALSE(second);
}

TEST(Toast, SitsWhereItsAlignmentSaysAndLetsThePointerThrough)
{
    FakeClock clock;
    QWidget window;
    window.resize(800, 600);
    window.show();
    Toast *low = Toast::showToast(&window, u"Saved"_s, Toast::kDefaultAlignment, &clock);
    Toast *centre = Toast::showToast(&window, u"Centred"_s, QPointF(0, 0), &clock);

    EXPECT_NEAR(low->geometry().center().x(), 400, 1);
    // The alignment divides the free height, not the whole window: a toast 40 high would start at
    // 0.9 * 560 = 504. The tolerance of 1 covers rounding to whole pixels.
    EXPECT_NEAR(low->y(), 0.9 * (600 - low->height()), 1);
    EXPECT_NEAR(centre->geometry().center().y(), 300, 1);
    EXPECT_TRUE(low->testAttribute(Qt::WA_TransparentForMouseEvents));

    window.resize(400, 300);
    EXPECT_NEAR(low->geometry().center().x(), 200, 1) << "follows its window's size";
}

TEST(Toast, WithoutAWindowNothingShows)
{
    FakeClock clock;
    EXPECT_EQ(Toast::showToast(nullptr, u"lost"_s, Toast::kDefaultAlignment, &clock), nullptr);
    EXPECT_EQ(clock.pendingTimers(), 0);
}
