// Switching the display a session shows in its own tab.

#include "models/display/MonitorSwitch.h"

#include "ModelTest.h"
#include "models/frames/ImageModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Takes one session from the merged picture of all displays to display 1 and back through
// openMonitorInTheSameTab. The model is read straight after each call, while the request to the
// core is awaited. The second switch builds on the first: the last selected display is still 1
// because only the first one recorded it.
class MonitorSwitch : public ModelTest
{
};

TEST_F(MonitorSwitch, OneDisplayOrAllOfThemInTheSameTab)
{
    ModelContext &context = openedContext();
    FFI session(context);
    FfiModel &model = session.ffiModel();
    model.peerInfo().displays = {{QRect(0, 0, 2, 2)}, {QRect(2, 0, 2, 2)}, {QRect(4, 0, 2, 2)}};
    model.peerInfo().currentDisplay = -1;
    model.armPendingMonitorRestore(2);
    // Three 2 × 2 displays side by side make a picture of 6 × 2 pixels at 4 bytes each, 48 bytes
    // in all.
    session.imageModel().decodeAndUpdate(-1, QByteArray(6 * 2 * 4, '\x7f'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.imageModel().image() != nullptr; }));

    openMonitorInTheSameTab(1, session);
    EXPECT_EQ(model.lastSelectedDisplay(), 1);
    EXPECT_FALSE(model.pendingRestoreDisplay()) << "the user's choice wins over a pending restore";
    EXPECT_FALSE(session.imageModel().image()) << "the merged picture is dropped";
    EXPECT_EQ(model.currentDisplay(), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !control().calls("session_switch_display").empty(); }));
    EXPECT_EQ(control().lastArgs("session_switch_display")["value"], nlohmann::json({1}));
    EXPECT_EQ(control().lastArgs("session_switch_display")["sessionId"],
        session.sessionId().toString(QUuid::WithoutBraces).toStdString());

    openMonitorInTheSameTab(-1, session, false);
    EXPECT_EQ(model.lastSelectedDisplay(), 1) << "not recorded";
    EXPECT_EQ(model.currentDisplay(), -1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return control().calls("session_switch_display").size() == 2; }));
    // The -1 goes out as the full list of display indexes, here 0 to 2.
    EXPECT_EQ(control().lastArgs("session_switch_display")["value"], nlohmann::json({0, 1, 2}));
}
