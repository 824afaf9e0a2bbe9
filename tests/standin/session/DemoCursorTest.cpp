// The demo peer's cursor: several shapes switched by id (each image sent once), moves reported
// as positions over the shown display, and every shape kept for a later fetch.

#include <set>

#include "DemoSession.h"
#include "QuorvaneSessionOps.h"

using nlohmann::json;

class DemoCursor : public CoreTest
{
protected:
    void TearDown() override
    {
        connected.reset();
        CoreTest::TearDown();
    }

    std::unique_ptr<DemoSession> connected;
};

TEST_F(DemoCursor, SwitchesShapesAndMovesOverTheDisplay)
{
    control().config({{"demo-displays", "640x480,800x600"}, {"demo-cursor-ms", "20"}});
    connected = std::make_unique<DemoSession>(core());
    DemoSession &session = *connected;
    ASSERT_EQ(session.add(), QString());
    session.start();
    // The starting arrow and each of the four other shapes, then the arrow again.
    ASSERT_TRUE(session.waitForEvent("cursor_id", 6).is_object());

    std::set<std::string> ids;
    for (const json &event : session.events("cursor_id"))
        ids.insert(event["id"].get<std::string>());
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(session.cursorImages(), 5) << "each image once, then only its id";

    const QList<json> positions = session.events("cursor_position");
    ASSERT_GE(positions.size(), 2);
    EXPECT_EQ(positions.first()["x"], "320") << "where the cursor stands at connect";
    EXPECT_EQ(positions.first()["y"], "240");
    for (const json &position : positions) {
        const int x = std::stoi(position["x"].get<std::string>());
        const int y = std::stoi(position["y"].get<std::string>());
        EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480) << position.dump();
    }

    std::set<std::pair<qint64, qint64>> sizes;
    for (const std::string &id : ids) {
        SCOPED_TRACE(id);
        const auto shape = testcore::resultOf(
            sessionOps().sessionGetCursorShape(session.id(), QString::fromStdString(id)));
        ASSERT_TRUE(shape.has_value());
        EXPECT_EQ(shape->colors.size(), shape->width * shape->height * 4);
        EXPECT_TRUE(shape->hotx >= 0 && shape->hotx < shape->width);
        EXPECT_TRUE(shape->hoty >= 0 && shape->hoty < shape->height);
        sizes.insert({shape->width, shape->height});
    }
    EXPECT_EQ(sizes.size(), 5u) << "shapes of several sizes";
}
