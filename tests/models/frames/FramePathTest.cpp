// The frame path of a session: one copy of each frame into the picture the views draw, what a
// frame that cannot be used does (nothing), and the first picture's placing of the canvas.

#include <limits>

#include <QSignalSpy>

#include "ModelTest.h"
#include "common/PixelImage.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/frames/ImageModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SessionStart.h"

using namespace Qt::StringLiterals;

namespace {

/// Width × height RGBA pixels, each (x, y, 7, 255) so every pixel differs from its neighbours.
QByteArray rgbaFrame(int width, int height)
{
    QByteArray pixels;
    pixels.reserve(width * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The char conversion keeps the low eight bits, so the pattern would repeat every 256
            // pixels along an axis. The frames built here are at most 19 wide, so each position
            // has its own colour and a misplaced row or swapped channel shows up in a pixel check.
            const char pixel[] = {char(x), char(y), 7, char(255)};
            pixels.append(pixel, 4);
        }
    }
    return pixels;
}

// Overwrites one pixel of a tightly packed RGBA frame and makes it opaque, whatever alpha `color`
// carries. In a 19-wide frame, (17, 4) starts at byte (4 * 19 + 17) * 4 = 372. The coordinates are
// not checked, so they must lie inside the frame.
void setPixel(QByteArray &frame, int width, int x, int y, QRgb color)
{
    char *p = frame.data() + (y * width + x) * 4;
    p[0] = char(qRed(color));
    p[1] = char(qGreen(color));
    p[2] = char(qBlue(color));
    p[3] = char(255);
}

} // namespace

TEST(PixelImage, ConvertsToTheScreensOrderAndReportsWhatChanged)
{
    // 19 wide: a full run of 16 pixels and a tail of 3.
    constexpr int kWidth = 19;
    constexpr int kHeight = 5;
    PixelImage picture;
    QByteArray frame = rgbaFrame(kWidth, kHeight);
    ASSERT_EQ(picture.take(frame, kWidth, kHeight), QRect(0, 0, kWidth, kHeight)) << "all new";
    EXPECT_EQ(picture.image().format(), QImage::Format_RGB32) << "drawn without converting";
    EXPECT_EQ(picture.image().pixel(3, 2), qRgb(3, 2, 7));
    EXPECT_EQ(picture.take(frame, kWidth, kHeight), QRect()) << "nothing changed";

    // The cases share `frame` and `picture`, so each expects just its own change: the one before
    // was already taken. They also pin how finely changes are reported. A change anywhere in the
    // run of 16 yields the whole run, so x = 2 gives columns 0 to 15, while the tail is compared
    // pixel by pixel, so x = 17 gives a rectangle one pixel wide.
    const std::pair<QPoint, QRect> cases[] = {
        {{2, 1}, QRect(0, 1, 16, 1)}, // within the run of 16
        {{17, 4}, QRect(17, 4, 1, 1)}, // within the tail
    };
    for (const auto &[pixel, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::pair(pixel.x(), pixel.y())));
        setPixel(frame, kWidth, pixel.x(), pixel.y(), qRgb(200, 100, 50));
        EXPECT_EQ(picture.take(frame, kWidth, kHeight), expected);
        EXPECT_EQ(picture.image().pixel(pixel), qRgb(200, 100, 50));
    }
    setPixel(frame, kWidth, 0, 0, qRgb(1, 1, 1));
    setPixel(frame, kWidth, 18, 3, qRgb(1, 1, 1));
    // The change at (0, 0) counts as columns 0 to 15 of row 0, the one at (18, 3) as a single tail
    // pixel. The rectangle around both covers columns 0 to 18 and rows 0 to 3, hence 19 by 4.
    EXPECT_EQ(picture.take(frame, kWidth, kHeight), QRect(0, 0, kWidth, 4)) << "the bounding box";
    EXPECT_EQ(picture.take(rgbaFrame(4, 4), 4, 4), QRect(0, 0, 4, 4)) << "a new size is all new";
}

TEST(PixelImage, AFrameThatCannotBeUsedLeavesThePictureAsItWas)
{
    PixelImage picture;
    const QByteArray frame = rgbaFrame(4, 2);
    ASSERT_TRUE(picture.take(frame, 4, 2));
    // A 4 x 2 frame needs 4 * 2 * 4 = 32 bytes, so 31 is refused for its length and the others for
    // their sizes. 100000 * 100000 * 4 is 40,000,000,000, beyond 32 bits; the last case comes to
    // just under 2^64, beyond a signed 64-bit integer.
    const struct {
        qsizetype bytes;
        int width;
        int height;
    } cases[] = {
        {31, 4, 2}, // one byte short
        {0, 4, 2}, {32, 0, 2}, {32, 4, -1}, {32, 100000, 100000}, // would overflow 32 bits
        {32, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, // and 64 bits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes for " << c.width << "x" << c.height);
        // The result tells a refused frame from an unchanged one: it tests false when the frame
        // could not be used, while an unchanged frame gives a value holding an empty QRect.
        // Callers must not treat the two alike.
        EXPECT_FALSE(picture.take(QByteArrayView(frame).first(c.bytes), c.width, c.height));
        EXPECT_EQ(picture.image().size(), QSize(4, 2));
        EXPECT_EQ(picture.image().pixel(3, 1), qRgb(3, 1, 7));
    }
    EXPECT_EQ(picture.take(QByteArray(frame).append(8, 'x'), 4, 2), QRect())
        << "longer frames are used";
}

class FramePath : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The demo peer waits for a password that never comes: no frame but the test's own.
        control().config({{"demo-password", "secret"}});
        m_ffi = std::make_unique<FFI>(openedContext());
        SessionStart start;
        start.peerId = u"123456789"_s;
        m_ffi->start(start);
        ASSERT_EQ(m_ffi->id(), start.peerId);
        // decodeAndUpdate() is given a display index and bytes but no size; the size comes from
        // this rectangle. It has to match the 4 x 2 frames the tests send, or they would be
        // counted as failed.
        m_ffi->ffiModel().peerInfo().displays = {{QRect(0, 0, 4, 2)}};
        m_ffi->canvasModel().setWindowMetrics(QSizeF(640, 480), 1);
        control().script("session_get_view_style", {{"value", "adaptive"}}, 0);
    }
    void TearDown() override
    {
        m_ffi.reset();
        ModelTest::TearDown();
    }

    FFI &ffi() { return *m_ffi; }
    ImageModel &images() { return m_ffi->imageModel(); }

    /// Takes a frame and waits until the first picture is placed and shown.
    void showFirstFrame(const QByteArray &frame)
    {
        images().decodeAndUpdate(0, frame);
        // A failed ASSERT here returns from this helper alone; the calling test carries on, and
        // may then meet a null image().
        ASSERT_TRUE(QTest::qWaitFor([&] { return images().image() != nullptr; }, 5000));
    }

private:
    std::unique_ptr<FFI> m_ffi;
};

TEST_F(FramePath, TheFirstPictureIsShownOnceTheCanvasIsPlaced)
{
    QSignalSpy changed(&images(), &ImageModel::imageChanged);
    QByteArray frame = rgbaFrame(4, 2);
    images().decodeAndUpdate(0, frame);
    EXPECT_EQ(images().image(), nullptr) << "not before the canvas is placed";
    setPixel(frame, 4, 1, 1, qRgb(9, 9, 9));
    images().decodeAndUpdate(0, frame); // arrives while the canvas is being placed
    ASSERT_TRUE(QTest::qWaitFor([&] { return images().image() != nullptr; }, 5000));

    // Two frames came in before the canvas was placed, yet there is one signal. It covers the
    // whole picture, not just the pixel the second frame changed, because the views have drawn
    // nothing so far.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toRect(), QRect(0, 0, 4, 2));
    EXPECT_EQ(images().image()->pixel(1, 1), qRgb(9, 9, 9)) << "the newest frame";
    EXPECT_EQ(control().calls("session_get_view_style").size(), 1u) << "placed once";
    EXPECT_EQ(control().calls("session_get_scroll_style").size(), 1u);
    EXPECT_EQ(control().calls("session_get_edge_scroll_edge_thickness").size(), 1u);
    // Width allows 640 / 4 = 160 and height 452 / 2 = 226; the smaller factor wins so that the
    // whole picture fits.
    EXPECT_DOUBLE_EQ(ffi().canvasModel().scale(), 160.0) << "adaptive: 4 × 2 fitted into 640 × 452";

    setPixel(frame, 4, 3, 0, qRgb(1, 2, 3));
    images().decodeAndUpdate(0, frame);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toRect(), QRect(3, 0, 1, 1)) << "only what changed";
}

TEST_F(FramePath, TheFirstPicturePlacesTheCursorOnTheDisplayShown)
{
    // The second of two displays, right of the first: the cursor model maps through the canvas.
    ffi().ffiModel().peerInfo().displays = {{QRect(0, 0, 4, 2)}, {QRect(1920, 0, 4, 2)}};
    ffi().ffiModel().peerInfo().currentDisplay = 1;
    showFirstFrame(rgbaFrame(4, 2));

    const CanvasModel &canvas = ffi().canvasModel();
    const CursorModel &cursor = ffi().cursorModel();
    EXPECT_EQ(QPointF(cursor.displayOriginX(), cursor.displayOriginY()), QPointF(1920, 0));
    EXPECT_EQ(cursor.offset(), QPointF(1921, 1)) << "just inside the display";
    EXPECT_DOUBLE_EQ(canvas.x(), 0);
    // At scale 160 the picture is 640 x 320. That fills the width, so x is 0, and leaves 452 - 320
    // = 132 of the height, half of which lies above the picture.
    EXPECT_DOUBLE_EQ(canvas.y(), 66) << "4 x 2 at 160 centred in 640 x 452";
    // The point is 320 right of and 160 below the picture's corner. Divided by 160 that is (2, 1)
    // in display pixels, and adding the display's origin (1920, 0) gives (1922, 1).
    EXPECT_EQ(cursor.getNewPos(canvas.x() + 320, canvas.y() + 160), QPointF(1922, 1))
        << "a view point maps through the canvas's offset and scale";
}

TEST_F(FramePath, ASettingTheCoreCannotGiveDoesNotKeepThePictureFromShowing)
{
    control().script("session_get_scroll_style", {{"value", "sideways"}});
    showFirstFrame(rgbaFrame(4, 2));
    // The edge thickness is read after the scroll style, so its one call shows that the placing
    // went on past the step with the unusable answer.
    EXPECT_EQ(control().calls("session_get_edge_scroll_edge_thickness").size(), 1u)
        << "the later steps still run";
}

TEST_F(FramePath, AFailedDecodeKeepsThePictureTheCanvasAndThePointer)
{
    const QByteArray frame = rgbaFrame(4, 2);
    showFirstFrame(frame);
    CanvasModel &canvas = ffi().canvasModel();
    canvas.moveDesktopMouse(0, 0); // the user moved the picture
    // Position and read count are noted before the bad frames, so that a later recentring or a
    // second placing would show as a difference.
    const QPointF placed(canvas.x(), canvas.y());
    const auto viewStyleReads = control().calls("session_get_view_style").size();
    QSignalSpy pictures(&images(), &ImageModel::imageChanged);
    QSignalSpy canvasChanges(&canvas, &CanvasModel::canvasChanged);

    images().decodeAndUpdate(0, frame.left(31)); // one byte short
    // With a width of 0 the complete frame cannot be used either. The real size is put back before
    // the last frame, which must be accepted.
    ffi().ffiModel().peerInfo().displays[0] = QRect(0, 0, 0, 2);
    images().decodeAndUpdate(0, frame); // no size
    ffi().ffiModel().peerInfo().displays[0] = QRect(0, 0, 4, 2);
    QCoreApplication::processEvents();

    ASSERT_NE(images().image(), nullptr) << "not cleared";
    EXPECT_EQ(images().image()->pixel(3, 1), qRgb(3, 1, 7));
    EXPECT_TRUE(pictures.isEmpty());
    EXPECT_TRUE(canvasChanges.isEmpty()) << "not recentred";
    EXPECT_EQ(QPointF(canvas.x(), canvas.y()), placed);
    EXPECT_EQ(control().calls("session_get_view_style").size(), viewStyleReads)
        << "the next good frame is no first frame: the pointer is not placed again";
    EXPECT_EQ(images().stats().failed, 2u);

    images().decodeAndUpdate(0, frame);
    // An unchanged frame is silent only if the picture it is compared with survived both failures;
    // a reset picture would report everything as new.
    EXPECT_TRUE(pictures.isEmpty()) << "the same picture again changes nothing";
}

TEST_F(FramePath, APictureOfASessionClosedMeanwhileIsNotShown)
{
    images().decodeAndUpdate(0, rgbaFrame(4, 2));
    ffi().close(); // closed while the canvas was being placed
    // The close finishes later, and the id turning empty marks its end. Checking image() sooner
    // would prove little, since it is null until the canvas is placed anyway.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ffi().id().isEmpty(); }, 5000));
    control().barrier();
    EXPECT_EQ(images().image(), nullptr);
}

TEST_F(FramePath, ClearingForgetsThePictureSilentlyAndTheNextFrameIsAFirstFrameAgain)
{
    showFirstFrame(rgbaFrame(4, 2));
    QSignalSpy changed(&images(), &ImageModel::imageChanged);
    images().clearImage();
    EXPECT_EQ(images().image(), nullptr);
    EXPECT_TRUE(changed.isEmpty());
    showFirstFrame(rgbaFrame(4, 2));
    // One read for each first picture: clearImage() also drops the state that says the canvas has
    // been placed.
    EXPECT_EQ(control().calls("session_get_view_style").size(), 2u);
}
