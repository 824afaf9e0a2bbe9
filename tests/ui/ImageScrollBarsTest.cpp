// The scroll bars of a picture larger than its view: the wheel is the peer's while the pointer
// is over the picture, the canvas's controllers move the bars, and every move reaches the
// canvas as scroll fractions.

#include "ui/pages/ImageScrollBars.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "WindowTest.h"
#include "models/canvas/CanvasModel.h"
#include "models/canvas/ScrollController.h"
#include "models/session/FFI.h"
#include "models/session/SessionController.h"

using namespace Qt::StringLiterals;

class ImageScrollBarsWidget : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        WindowContext &context = openedWindow(u"remote"_s);
        SessionStart start;
        start.peerId = u"123456789"_s;
        m_session = new SessionController(context, start, &context);
        m_view.resize(800, 600);
        m_bars = new ImageScrollBars(m_view, canvas(), [this] { return m_overImage; });
        m_bars->layout(QSizeF(1000, 600), true);
    }
    CanvasModel &canvas() { return m_session->ffi().canvasModel(); }
    void wheel(QScrollBar *bar)
    {
        QWheelEvent event(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &event);
    }

    QWidget m_view;
    SessionController *m_session = nullptr;
    ImageScrollBars *m_bars = nullptr;
    bool m_overImage = true;
};

TEST_F(ImageScrollBarsWidget, TheWheelScrollsOnlyWhileThePointerIsOffThePicture)
{
    QScrollBar *bar = m_bars->horizontalBar();
    ASSERT_FALSE(m_bars->verticalBar()->isVisibleTo(&m_view)) << "the height fits";
    ASSERT_TRUE(bar->isVisibleTo(&m_view));
    EXPECT_EQ(bar->maximum(), 200);

    wheel(bar);
    EXPECT_EQ(bar->value(), 0) << "over the picture the wheel is the peer's";

    m_overImage = false;
    wheel(bar);
    EXPECT_GT(bar->value(), 0);
    // The canvas keeps the offset as a share of the whole content width.
    EXPECT_DOUBLE_EQ(canvas().scrollX(), bar->value() / 1000.0);
    EXPECT_DOUBLE_EQ(m_bars->contentOffset().x(), -bar->value());
}

TEST_F(ImageScrollBarsWidget, TheCanvasMovesTheBarsThroughItsControllers)
{
    m_overImage = true;
    canvas().pushScrollPositionToUI(150, 0);
    EXPECT_EQ(m_bars->horizontalBar()->value(), 150) << "blocking the wheel never blocks this";
    EXPECT_DOUBLE_EQ(canvas().scrollX(), 0.15);

    m_bars->layout(QSizeF(700, 500), true);
    EXPECT_FALSE(canvas().horizontal().isAttached()) << "a picture that fits is centred";
    EXPECT_EQ(m_bars->contentOffset(), QPointF(50, 50));
}
