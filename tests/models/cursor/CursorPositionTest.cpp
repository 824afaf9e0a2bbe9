// The cursor's position: mapping between the view and the peer's desktop, the peer's moves and
// their control timing, touch moves and drags, and what clear keeps.

#include <QSignalSpy>

#include "cursor/CursorTest.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Moves the cursor by peer events, touch moves, drags and changes of the display origin, and
// checks both the stored offset and what the fake links were told. A view point becomes a remote
// point as (view - canvas offset) / scale + display origin, and most of the expected numbers
// follow from that. Peer positions are passed on as moved peers, while touch moves that are
// accepted go out through the links' moves. The canvas and displays are set on links() after
// makeModel and before the call that uses them. Time runs on a fake clock, so the limits can be
// checked to the millisecond.
QJsonObject positionEvent(const QJsonValue &x, const QJsonValue &y)
{
    return {{"name"_L1, "cursor_position"_L1}, {"x"_L1, x}, {"y"_L1, y}};
}

} // namespace

class CursorPosition : public CursorTest
{
};

TEST_F(CursorPosition, MapsViewPointsToRemotePointsWithInclusiveEdges)
{
    struct Case {
        const char *name;
        CursorLinks::Canvas canvas;
        QPointF origin;
        QRectF displays;
        QPointF view;
        QPointF remote;
        bool inRect;
    };
    const QRectF fullHd(0, 0, 1920, 1080);
    const QRectF second(1920, 0, 1280, 1024);
    // For the second display at scale 2, view (0, 0) gives (0 + 100) / 2 + 1920 = 1970 and (0 +
    // 50) / 2 = 25. A point must lie both in the visible part and on the displays. View x 1281
    // maps to 2610.5, which is on the display but past the view's edge, while 1910 in the last row
    // is visible but left of the display at 1920.
    const Case cases[] = {
        {"image larger than the view", {-320, -180, 1, {1280, 720}}, {0, 0}, fullHd, {0, 0},
            {320, 180}, true},
        {"scale 1, right and bottom edge", {0, 0, 1, {1920, 1080}}, {0, 0}, fullHd, {1920, 1080},
            {1920, 1080}, true},
        {"scale 1, past the right edge", {0, 0, 1, {1920, 1080}}, {0, 0}, fullHd, {1920.5, 0},
            {1920.5, 0}, false},
        {"scale 1, left and top edge", {0, 0, 1, {1920, 1080}}, {0, 0}, fullHd, {0, 0}, {0, 0},
            true},
        {"scale 0.5 centred", {10, 20, 0.5, {980, 580}}, {0, 0}, fullHd, {970, 560}, {1920, 1080},
            true},
        {"scale 0.5, in the margin", {10, 20, 0.5, {980, 580}}, {0, 0}, fullHd, {5, 30}, {-10, 20},
            false},
        {"scale 2, second display", {-100, -50, 2, {1280, 800}}, {1920, 0}, second, {0, 0},
            {1970, 25}, true},
        {"scale 2, view's far corner", {-100, -50, 2, {1280, 800}}, {1920, 0}, second, {1280, 800},
            {2610, 425}, true},
        {"scale 2, beyond the view", {-100, -50, 2, {1280, 800}}, {1920, 0}, second, {1281, 0},
            {2610.5, 25}, false},
        {"scale 1.5, left of the second display", {0, 0, 1.5, {1920, 1536}}, {1900, 0}, second,
            {15, 0}, {1910, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        links().canvas = c.canvas;
        links().displays = c.displays;
        model->updateDisplayOrigin(c.origin.x(), c.origin.y(), false);

        // getNewPos only converts, so it gives a result for points outside too, such as (-10, 20)
        // in the margin. getRemotePosInRect uses the same mapping and returns nothing for those.
        EXPECT_EQ(model->getNewPos(c.view.x(), c.view.y()), c.remote);
        const auto inRect = model->getRemotePosInRect(c.view);
        EXPECT_EQ(inRect.has_value(), c.inRect);
        if (inRect) {
            EXPECT_EQ(*inRect, c.remote);
        }
    }
}

TEST_F(CursorPosition, TheVisibleRectFollowsTheCanvas)
{
    auto model = makeModel();
    links().canvas = {-100, -50, 2, {1280, 800}};
    model->updateDisplayOrigin(1920, 0, false);
    // The visible part is the view size divided by the scale, 1280 / 2 by 800 / 2, and starts at
    // the remote point under the view's top-left corner.
    EXPECT_EQ(model->getVisibleRect(), QRectF(1970, 25, 640, 400));
    model->moveLocal();
    EXPECT_EQ(model->offset(), QPointF(1970, 25)) << "the view's top-left corner";
}

TEST_F(CursorPosition, PeerMovesWithinTwoSecondsOfTheFirstDoNotTakeControl)
{
    auto model = makeModel();
    QSignalSpy changed(model.get(), &CursorModel::changed);
    EXPECT_FALSE(model->isPeerControlProtected()) << "nobody moved yet";

    model->updateCursorPosition(positionEvent(u"100"_s, u"200"_s), u"123"_s);
    EXPECT_EQ(model->offset(), QPointF(100, 200));
    clock().advance(1900ms);
    // 1.9 s after the first report, the position is applied but control does not change hands.
    model->updateCursorPosition(positionEvent(u"110"_s, u"210.5"_s), u"123"_s);
    EXPECT_TRUE(model->localControlRegained()) << "still the peer's report at connect";
    EXPECT_FALSE(model->isPeerControlProtected());

    // Exactly 2.0 s already lies outside the first period, so this move takes control and starts
    // the protection.
    clock().advance(100ms); // 2.0 s after the first
    model->updateCursorPosition(positionEvent(u"120"_s, u"220"_s), u"123"_s);
    EXPECT_FALSE(model->localControlRegained());
    EXPECT_TRUE(model->isPeerControlProtected());
    // The protection ends at exactly 1000 ms: it still holds at 999 ms and is gone one millisecond
    // later.
    clock().advance(999ms);
    EXPECT_TRUE(model->isPeerControlProtected());
    clock().advance(1ms);
    EXPECT_FALSE(model->isPeerControlProtected()) << "protection lasts 1000 ms";

    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(links().movedPeers, QStringList({u"123"_s, u"123"_s, u"123"_s}));
}

TEST_F(CursorPosition, APositionWithoutNumbersMovesNothing)
{
    auto model = makeModel();
    model->updateCursorPosition(positionEvent(u"5"_s, u"6"_s), u"1"_s);
    QSignalSpy changed(model.get(), &CursorModel::changed);
    // Coordinates arrive as strings, so even the JSON number 7 is refused. The strings "nan" and
    // "inf" do convert to a double, so a successful conversion alone is not enough; the value must
    // also be finite.
    const QJsonValue bad[] = {QJsonValue(7), QJsonValue(u"seven"_s), QJsonValue(u"nan"_s),
        QJsonValue(u"inf"_s), QJsonValue(), QJsonValue(u""_s)};
    for (const QJsonValue &value : bad) {
        // The bad value is tried as x and then as y with a valid partner, so one bad coordinate
        // has to discard the whole event and not just its own half.
        model->updateCursorPosition(positionEvent(value, u"1"_s), u"1"_s);
        model->updateCursorPosition(positionEvent(u"1"_s, value), u"1"_s);
    }
    EXPECT_EQ(model->offset(), QPointF(5, 6));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(links().movedPeers.size(), 1);
}

TEST_F(CursorPosition, ANewDisplayOriginPlacesTheCursorAndRecentres)
{
    auto model = makeModel();
    QSignalSpy changed(model.get(), &CursorModel::changed);
    model->updateDisplayOrigin(1920, 0);
    // The stored offset lies one pixel inside the new origin on both axes, while the move sent out
    // names the origin itself.
    EXPECT_EQ(model->offset(), QPointF(1921, 1));
    EXPECT_EQ(links().moves, QList<QPointF>({{1920, 0}}));
    EXPECT_EQ(links().canvasResets, 1);
    EXPECT_EQ(changed.count(), 1);

    // With false the offset stays and no move is sent, but the canvas is still reset.
    model->updateDisplayOrigin(0, 0, false);
    EXPECT_EQ(model->offset(), QPointF(1921, 1)) << "the cursor stays";
    EXPECT_EQ(links().moves.size(), 1);
    EXPECT_EQ(links().canvasResets, 2);
}

TEST_F(CursorPosition, ATouchMoveIsSentOnlyOverTheDisplays)
{
    auto model = makeModel();
    links().canvas = {0, 0, 1, {1920, 1080}};
    links().displays = QRectF(0, 0, 1600, 900);
    // The far corner of the displays counts as inside, so this move is sent.
    EXPECT_TRUE(testcore::resultOf(model->move(1600, 900)));
    EXPECT_EQ(model->offset(), QPointF(1600, 900));
    // x 1700 is within the 1920 wide canvas but beyond the displays, which end at 1600. The move
    // reports false and nothing is sent.
    EXPECT_FALSE(testcore::resultOf(model->move(1700, 100)));
    EXPECT_EQ(links().moves, QList<QPointF>({{1600, 900}}));
}

TEST_F(CursorPosition, ATouchDragSlidesAlongAnEdgeAndStopsAtACorner)
{
    struct Case {
        const char *name;
        CursorLinks::Canvas canvas;
        QPointF from;
        QPointF delta;
        std::optional<QPointF> to;
    };
    // The delta is in view pixels and is divided by the scale: 50 / 2 moves x from 100 to 125. If
    // one axis leaves the allowed area, it is held at the edge and the other goes on: 30 - 80 =
    // -50 becomes 0 while y stays 500. If both leave it, as from (10, 10) by (-50, -50), nothing
    // is sent and the cursor stays.
    const Case cases[] = {
        {"inside", {0, 0, 1, {1920, 1080}}, {500, 500}, {30, -20}, QPointF(530, 480)},
        {"50 px left of the displays", {0, 0, 1, {1920, 1080}}, {30, 500}, {-80, 0},
            QPointF(0, 500)},
        {"below, within their width", {0, 0, 1, {1920, 1080}}, {30, 1000}, {10, 500},
            QPointF(40, 1080)},
        {"out at a corner", {0, 0, 1, {1920, 1080}}, {10, 10}, {-50, -50}, std::nullopt},
        {"scaled delta", {0, 0, 2, {3840, 2160}}, {100, 100}, {50, -40}, QPointF(125, 80)},
        {"beyond the visible part", {0, 0, 1, {960, 540}}, {900, 300}, {100, 0}, QPointF(960, 300)},
        {"corner of the visible part", {0, 0, 1, {960, 540}}, {950, 530}, {100, 100}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        links().canvas = c.canvas;
        links().displays = QRectF(0, 0, 1920, 1080);
        // move takes view coordinates, so the remote start is multiplied by the scale to land on
        // c.from. Its own entry is then removed, so that only the drag is left to check.
        ASSERT_TRUE(testcore::resultOf(
            model->move(c.from.x() * c.canvas.scale, c.from.y() * c.canvas.scale)));
        links().moves.clear();
        testcore::resultOf(model->updatePan(c.delta, {10, 10}, true));
        if (c.to) {
            EXPECT_EQ(links().moves, QList<QPointF>({*c.to}));
            EXPECT_EQ(model->offset(), *c.to);
        } else {
            EXPECT_TRUE(links().moves.isEmpty());
            EXPECT_EQ(model->offset(), c.from);
        }
    }
}

TEST_F(CursorPosition, ADragIntoAnotherRemoteWindowMovesThatWindowsPointer)
{
    auto model = makeModel();
    links().canvas = {0, 0, 1, {1600, 900}};
    links().displays = QRectF(0, 0, 1600, 900);
    links().windowFrame = QRectF(100, 100, 1600, 900);
    EXPECT_FALSE(model->isInCurrentWindow(100, 850)) << "no frame before the drag starts";

    model->trySetRemoteWindowCoords();
    // The window frame arrives asynchronously, so the test waits for it. Points are relative to
    // the window: with a height of 900, y 850 is inside and 950 is not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->isInCurrentWindow(100, 850); }));
    EXPECT_FALSE(model->isInCurrentWindow(100, 950));
    links().canvas.devicePixelRatio = 2;
    // At a ratio of 2 the 900 physical pixels are 450 logical ones, so 850 now falls outside and
    // 450 lies just on the edge, which still counts as inside.
    EXPECT_FALSE(model->isInCurrentWindow(100, 850)) << "the frame is in physical pixels";
    EXPECT_TRUE(model->isInCurrentWindow(100, 450));

    links().otherWindow = CursorLinks::OtherWindow {{1600, 0}, 0.5, {3000, 40}};
    testcore::resultOf(model->move(10, 10));
    links().moves.clear();
    // At this ratio the window is 800 wide, so x 900 is outside it and the other window is used.
    // The position decides where that pointer goes and the delta of (5, 5) plays no part. The
    // divisions by 2 below are the device pixel ratio set above.
    testcore::resultOf(model->updatePan({5, 5}, {900, 100}, true));
    // (900 - 1600 / 2) / 0.5 + 3000, (100 - 0 / 2) / 0.5 + 40
    EXPECT_EQ(links().moves, QList<QPointF>({{3200, 240}}));
    EXPECT_EQ(model->offset(), QPointF(10, 10)) << "this window's cursor stays";

    model->clearRemoteWindowCoords();
    testcore::resultOf(model->updatePan({5, 5}, {900, 100}, true));
    // The arguments are the same as before, but without the window frame the delta counts again:
    // 10 + 5 on both axes.
    EXPECT_EQ(links().moves.last(), QPointF(15, 15)) << "back to this window's own drag";
}

TEST_F(CursorPosition, ClearKeepsTheIdPeerAndDisplayOrigin)
{
    auto model = makeModel();
    model->setPeerId(u"123456789"_s);
    model->setId(u"42"_s);
    model->updateDisplayOrigin(1920, 0);
    model->updateCursorPosition(positionEvent(u"5"_s, u"6"_s), u"123456789"_s);
    // Read before clear, which must raise it by exactly one.
    const int epoch = model->epoch();

    model->clear();
    EXPECT_EQ(model->x(), CursorModel::kUnplaced);
    EXPECT_EQ(model->id(), u"42"_s);
    EXPECT_EQ(model->peerId(), u"123456789"_s);
    EXPECT_EQ(model->displayOriginX(), 1920);
    EXPECT_TRUE(model->localControlRegained());
    EXPECT_EQ(model->epoch(), epoch + 1);
    // clear also forgets when the first position came, so the two seconds in which the peer cannot
    // take control start anew.
    EXPECT_TRUE(model->isConnIn2Secs()) << "the next position is a first one again";
}
