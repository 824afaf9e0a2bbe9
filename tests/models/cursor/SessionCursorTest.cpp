// A session's cursor against the demo peer: shapes and moves from its stream, and shapes the
// window never received fetched from the core.

#include <QSet>

#include "ModelTest.h"
#include "models/cursor/CursorModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"

using namespace Qt::StringLiterals;

// Connects a session to the demo peer and watches its cursor model change. In the first test
// shapes and positions arrive on the session's own stream. In the second the stream gives the
// first shape, and hand-made cursor_id events then name shapes that were not sent, so the model
// has to fetch them. Updates arrive through the event loop, hence the waits of up to five seconds
// before the checks.
class SessionCursor : public ModelTest
{
protected:
    std::unique_ptr<SessionController> connectToDemo(const char *cursorMs)
    {
        control().config({{"demo-displays", "640x480"}, {"demo-cursor-ms", cursorMs}});
        SessionStart start;
        start.peerId = u"123456789"_s;
        auto session = std::make_unique<SessionController>(openedContext(), start);
        session->start();
        return session;
    }

    /// Hands `event` to the session's dispatcher, as its stream would.
    static void dispatch(SessionController &session, const QJsonObject &event)
    {
        // startEventListener returns a handler, which is called at once with the event, so it
        // takes the path of a streamed one.
        FFI &ffi = session.ffi();
        testcore::resultOf(
            ffi.ffiModel().startEventListener(ffi.sessionId(), session.peerId())(event));
    }
};

TEST_F(SessionCursor, FollowsThePeersShapesAndMoves)
{
    auto session = connectToDemo("20");
    CursorModel &cursor = session->ffi().cursorModel();
    // A set, so a shape shown again does not count: three different ids must appear.
    QSet<QString> seen;
    QObject::connect(&cursor, &CursorModel::changed, &cursor, [&] {
        if (cursor.currentCursorData())
            seen.insert(cursor.currentCursorData()->id());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, 5000));
    EXPECT_EQ(cursor.peerId(), u"123456789"_s);
    EXPECT_NE(cursor.x(), CursorModel::kUnplaced) << "the peer reported its cursor";
    EXPECT_EQ(session->ffi().ffiModel().lastCursorId().value("id"_L1).toString(), cursor.id());
    EXPECT_FALSE(cursor.image().isNull());
}

TEST_F(SessionCursor, FetchesAShapeItNeverReceived)
{
    auto session = connectToDemo("0");
    CursorModel &cursor = session->ffi().cursorModel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cursor.currentCursorData() != nullptr; }, 5000));
    EXPECT_EQ(cursor.currentCursorData()->id(), u"1"_s);

    // As after a tab moved here: the id of a shape this window has not seen.
    dispatch(*session, {{"name"_L1, "cursor_id"_L1}, {"id"_L1, "3"_L1}});
    // Shape 3 differs from shape 1 in id, and its size and centred hotspot show that the fetched
    // data was applied too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cursor.currentCursorData()->id() == u"3"_s; }, 5000));
    EXPECT_EQ(cursor.image().size(), QSize(48, 48));
    EXPECT_EQ(QPointF(cursor.hotx(), cursor.hoty()), QPointF(24, 24));

    dispatch(*session, {{"name"_L1, "cursor_id"_L1}, {"id"_L1, "no-such-shape"_L1}});
    // The failed fetch is reported through unavailableId, so that is awaited before checking that
    // the old shape is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cursor.unavailableId().has_value(); }, 5000));
    EXPECT_FALSE(cursor.currentCursorData()) << "the view shows the default cursor";
    EXPECT_TRUE(cursor.image().isNull());
}
