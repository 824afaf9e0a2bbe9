// Where remote windows stand: the records' JSON byte for byte and what a reader refuses, the
// lookup of a point among the other windows, and a mouse drag that crosses into another window
// of the same peer (or of another peer, where it stays in its own window).

#include "models/input/RemoteWindowCoords.h"

#include <QTest>

#include "LiveSession.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/input/MouseInput.h"
#include "models/input/OtherRemoteWindows.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"

using namespace Qt::StringLiterals;

namespace {

// A record that differs from others only in its window rectangle and peer. Its remote display
// starts at x 1920, not 0, so a test can tell whether that record's own display was used for a
// position.
RemoteWindowCoords record(const QRectF &windowRect, const QString &peerId = u"123"_s)
{
    RemoteWindowCoords coords;
    coords.windowRect = windowRect;
    coords.canvas.size = QSizeF(1920, 1040);
    coords.remoteRect = QRectF(1920, 0, 1920, 1080);
    coords.peerId = peerId;
    return coords;
}

} // namespace

TEST(RemoteWindowCoordsJson, IsWrittenWithRealsInItsKeyOrder)
{
    RemoteWindowCoords coords;
    // Built from two corners, written as corner and size: 3840 - 1920 = 1920 wide and 1072 + 8 =
    // 1080 high. The negative top is kept as it is.
    coords.windowRect = QRectF(QPointF(1920, -8), QPointF(3840, 1072));
    coords.canvas = {12.5, 0, 0.75, 0.25, 1, ScrollStyle::scrolledge, QSizeF(1280, 700)};
    coords.cursor.offset = QPointF(100, -3.5);
    coords.remoteRect = QRectF(0, 0, 2560, 1440);
    coords.relativeOffset = QPointF(5, 5); // never written
    // Whole numbers keep their ".0", which the reader insists on. With an empty peerId the key is
    // left out altogether.
    EXPECT_EQ(coords.toJson(),
        uR"({"canvas":{"x":12.5,"y":0.0,"scale":0.75,"scrollX":0.25,"scrollY":1.0,)"
        uR"("scrollStyle":"scrolledge","size":{"w":1280.0,"h":700.0}},)"
        uR"("cursor":{"offset_x":100.0,"offset_y":-3.5},)"
        uR"("windowRect":{"l":1920.0,"t":-8.0,"w":1920.0,"h":1080.0},)"
        uR"("remoteRect":{"l":0.0,"t":0.0,"w":2560.0,"h":1440.0}})"_s);

    // The quote in the id shows that it is escaped and not pasted in as it stands.
    coords.peerId = u"12\"3"_s;
    EXPECT_TRUE(coords.toJson().endsWith(uR"(,"peerId":"12\"3"})"_s)) << "last, and escaped";

    // relativeOffset is not part of the JSON and comes back as zero. It is copied over by hand so
    // that the final comparison tests the fields that were written.
    RemoteWindowCoords back = RemoteWindowCoords::fromJson(coords.toJson());
    EXPECT_EQ(back.relativeOffset, QPointF());
    back.relativeOffset = coords.relativeOffset;
    EXPECT_EQ(back, coords);
}

TEST(RemoteWindowCoordsJson, ReadersRefuseAnythingButWhatTheyWrite)
{
    const QString good = record(QRectF(0, 0, 10, 10)).toJson();
    EXPECT_NO_THROW(RemoteWindowCoords::fromJson(good));
    // Most rows change one spot of the good text. A replace that finds nothing leaves the text
    // good, so the expected exception would not come and the row would fail instead of passing
    // unnoticed.
    const struct {
        const char *name;
        QString text;
    } malformed[] = {
        {"an integer scale", QString(good).replace("\"scale\":1.0"_L1, "\"scale\":1"_L1)},
        {"an integer rectangle edge", QString(good).replace("\"l\":0.0"_L1, "\"l\":0"_L1)},
        {"no cursor", QString(good).replace("\"cursor\""_L1, "\"pointer\""_L1)},
        {"no size height", QString(good).replace("\"h\":1040.0"_L1, "\"H\":1040.0"_L1)},
        {"a number as text", QString(good).replace("\"x\":0.0"_L1, "\"x\":\"0.0\""_L1)},
        {"a list", u"[1.0]"_s},
        {"no JSON", u"{canvas"_s},
    };
    for (const auto &c : malformed) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(RemoteWindowCoords::fromJson(c.text), MalformedCoords);
    }
    // The good record comes first and is still not returned: the list is read as a whole or not at
    // all.
    EXPECT_THROW(RemoteWindowCoords::listFromJson({good, malformed[0].text}), MalformedCoords)
        << "one bad record spoils the collection";

    // Digits inside texts are no numbers, and an unknown scroll style reads as scrollauto.
    const QString odd = QString(good)
                            .replace("\"scrollauto\""_L1, "\"scroll 42\""_L1)
                            .replace("\"peerId\":\"123\""_L1, "\"peerId\":\"4 2\""_L1);
    // The check for whole numbers must look at values only; the 42 and the 2 inside quoted texts
    // would otherwise be refused as integers.
    const RemoteWindowCoords read = RemoteWindowCoords::fromJson(odd);
    EXPECT_EQ(read.canvas.scrollStyle, ScrollStyle::scrollauto);
    EXPECT_EQ(read.peerId, u"4 2"_s);
    // Each style has to come back as itself. Without this, a name that is written wrongly could
    // hide behind the fallback to scrollauto.
    for (const ScrollStyle style :
        {ScrollStyle::scrollbar, ScrollStyle::scrollauto, ScrollStyle::scrolledge}) {
        CanvasCoords canvas;
        canvas.scrollStyle = style;
        RemoteWindowCoords coords = record(QRectF(0, 0, 1, 1));
        coords.canvas = canvas;
        EXPECT_EQ(RemoteWindowCoords::fromJson(coords.toJson()).canvas.scrollStyle, style);
    }
}

TEST(RemoteWindowCoordsLookup, FindsTheFirstWindowUnderThePhysicalPoint)
{
    RemoteWindowCoords right = record(QRectF(1920, 0, 1920, 1080));
    // Set by hand and different for the two windows, so the rows below can use it to recognise
    // which one was found.
    right.relativeOffset = QPointF(1920, 0);
    RemoteWindowCoords below = record(QRectF(0, 1080, 1920, 1080));
    below.relativeOffset = QPointF(0, 1080);
    // The order decides when a point lies in both: (1920, 1080) is on the left and bottom edges of
    // the first and on the right and top edges of the second, and the first is returned.
    const QList<RemoteWindowCoords> list {right, below};
    // The point is multiplied by the ratio before the lookup: 1279 x 1.5 = 1918.5 just misses the
    // window starting at 1920, and 1280 x 1.5 hits its edge. At ratio 1 the right edge is 3840, so
    // 3841 is outside.
    const struct {
        double x, y, ratio;
        std::optional<QPointF> found; // the relative offset of the window found
    } rows[] = {
        {1930, 10, 1, QPointF(1920, 0)},
        {1920, 1080, 1, QPointF(1920, 0)}, // edges belong to the window, the first one wins
        {1280, 10, 1.5, QPointF(1920, 0)}, // 1280 logical pixels are 1920 physical ones
        {1279, 10, 1.5, std::nullopt},
        {10, 1100, 1, QPointF(0, 1080)},
        {3841, 10, 1, std::nullopt},
        {-5, -5, 1, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " at " << row.ratio);
        const auto found = RemoteWindowCoords::find(list, row.x, row.y, row.ratio);
        // An ASSERT, because the offsets below may be read only when both sides have a value.
        ASSERT_EQ(found.has_value(), row.found.has_value());
        if (found) {
            EXPECT_EQ(found->relativeOffset, *row.found);
        }
    }
}

// --- A drag across windows ---

class CrossWindowDrag : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        // With its own window at the origin, the relative offset of another window equals that
        // window's top left corner.
        sessionWindow().frame = QRectF(0, 0, 1920, 1080);
        knownPeer(u"123"_s, u"Linux"_s, true);
    }

    MouseInput &input() { return ffi().mouseInput(); }
    OtherRemoteWindows &others() { return input().otherRemoteWindows(); }
    PointerEvent mouse(int buttons, double x, double y)
    {
        // The tests give points of the image; the handlers expect them with the canvas offsets
        // added.
        const CanvasModel &canvas = ffi().canvasModel();
        return {
            PointerKind::mouse, buttons, QPointF(x + canvas.leftToEdge(), y + canvas.topToEdge())};
    }
    /// Press, first move (which gathers the records on the next turn), then the loop turns.
    void startDrag()
    {
        input().onPointHoverImage(mouse(0, 100, 100));
        input().onPointDownImage(mouse(1, 100, 100));
        input().onPointMoveImage(mouse(1, 110, 100));
        // The records arrive after the move that asks for them. A crossing move sent before that
        // would still be treated as one in the own window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return others().currentWindowFrame().has_value(); }));
        // Throws away the messages of the press and the first move, so a test sees only what its
        // own moves send.
        takeSentMouse();
    }
};

TEST_F(CrossWindowDrag, ContinuesInAWindowOfTheSamePeerWithThatWindowsGeometry)
{
    RemoteWindowCoords right = record(QRectF(1920, 0, 1920, 1080));
    sessionWindow().otherWindowCoords = QStringList {right.toJson()};
    startDrag();
    ASSERT_EQ(others().records().size(), 1);
    // The other window's left edge at 1920 minus this one's at 0.
    EXPECT_EQ(others().records().front().relativeOffset, QPointF(1920, 0));

    // Ten pixels beyond the other window's left edge. At scale 1, with that record's display
    // starting at 1920, this is 1920 + 10 = 1930; that it equals the local x is due to the numbers
    // chosen.
    input().onPointMoveImage(mouse(1, 1930, 500));
    EXPECT_EQ(takeSentMouse(),
        std::vector<std::string>({R"({"buttons":"left","type":"","x":"1930","y":"500"})"}))
        << "x 10 of the second window, on its display starting at 1920";

    input().onPointUpImage(mouse(0, 1930, 500));
    takeSentMouse();
    // The old records are gone as soon as the button goes down, before any move asks for new ones,
    // so a drag cannot use positions from an earlier one.
    input().onPointDownImage(mouse(1, 100, 100));
    EXPECT_TRUE(others().records().isEmpty()) << "every press starts afresh";
    input().onPointUpImage(mouse(0, 100, 100));
    QCoreApplication::processEvents();
    // The single question is the one from startDrag().
    EXPECT_EQ(sessionWindow().otherWindowCoordsAsked, 1) << "a click without a move asks nobody";
}

TEST_F(CrossWindowDrag, StaysInItsOwnWindowOverAnotherPeerOrWithoutGoodRecords)
{
    const struct {
        const char *name;
        // No value stands for an exchange that failed, which differs from an answer with an empty
        // list.
        std::optional<QStringList> answer;
        // No value stands for a hidden window, which has no frame to measure the others against.
        std::optional<QRectF> frame;
    } rows[] = {
        {"another peer's window",
            QStringList {record(QRectF(1920, 0, 1920, 1080), u"999"_s).toJson()},
            QRectF(0, 0, 1920, 1080)},
        {"a record without a peer", QStringList {[] {
             // An empty peerId is not written, so the reader gets a record that names no peer and
             // cannot match this one.
             RemoteWindowCoords coords = record(QRectF(1920, 0, 1920, 1080));
             coords.peerId.clear();
             return coords.toJson();
         }()},
            QRectF(0, 0, 1920, 1080)},
        {"a malformed record",
            QStringList {record(QRectF(1920, 0, 1920, 1080)).toJson().replace(".0"_L1, ""_L1)},
            QRectF(0, 0, 1920, 1080)},
        {"a failed exchange", std::nullopt, QRectF(0, 0, 1920, 1080)},
        {"a hidden window", QStringList {record(QRectF(1920, 0, 1920, 1080)).toJson()},
            std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        sessionWindow().otherWindowCoords = row.answer;
        sessionWindow().frame = row.frame;
        const int asked = sessionWindow().otherWindowCoordsAsked;
        // startDrag() would not do here: it waits for the window's frame, which never comes in the
        // hidden window's row. The count of questions asked rises in each row, so that is what is
        // waited for.
        input().onPointDownImage(mouse(1, 100, 100));
        input().onPointMoveImage(mouse(1, 110, 100));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sessionWindow().otherWindowCoordsAsked == asked + 1; }));
        // The question has been asked by now, but its answer may still be in the queue. It must be
        // handled before the crossing move, or the row would pass without testing the answer.
        QCoreApplication::processEvents();
        takeSentMouse();
        input().onPointMoveImage(mouse(1, 1930, 500));
        EXPECT_TRUE(takeSentMouse().empty()) << "off this window's display: dropped";
        // Ends the drag, so the press of the next row begins a new one and asks again.
        input().onPointUpImage(mouse(0, 1930, 500));
        takeSentMouse();
    }
}
