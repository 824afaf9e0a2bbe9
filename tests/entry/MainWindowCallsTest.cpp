// The main window's answers to the other windows: every method with its log line, the calls
// that fail for their sender, and the home page's start-up work.

#include <QJsonArray>
#include <QJsonDocument>

#include "EntryTest.h"
#include "LogCapture.h"
#include "QuorvaneMainOps.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowBus.h"
#include "binding/PlatformFFI.h"
#include "common/Observable.h"
#include "platform/WindowManager.h"
#include "ui/pages/DesktopHomePage.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class MainWindowCalls : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        m_main = &startMain();
    }

    /// Calls the main window as window 7 would.
    QFuture<QJsonValue> call(const QString &method, const QJsonValue &argument = {})
    {
        return services().bus().call(0, method, argument, 7);
    }

    WindowRuntime &main() { return *m_main; }

private:
    WindowRuntime *m_main = nullptr;
};

TEST_F(MainWindowCalls, EveryMethodIsAnsweredAndLoggedButTheMouseBumps)
{
    struct Case {
        QString method;
        QJsonValue argument;
        QString argumentText;
        std::function<bool(const QJsonValue &)> answerIs;
    };
    auto isNull = [](const QJsonValue &value) { return value.isNull(); };
    const Case cases[] = {
        {u"main_window_on_top"_s, {}, QString(), isNull},
        {u"refresh_current_user"_s, {}, QString(), isNull},
        {u"rebuild"_s, {}, QString(), isNull},
        {u"show"_s, QJsonObject {{u"id"_s, 2}}, uR"({"id":2})"_s, isNull},
        {u"hide"_s, QJsonObject {{u"id"_s, 5}}, uR"({"id":5})"_s, isNull},
        {u"get_screen_list"_s, {}, QString(),
            [](const QJsonValue &value) {
                const QJsonArray screens
                    = QJsonDocument::fromJson(value.toString().toUtf8()).array();
                return !screens.isEmpty()
                    && screens.first().toObject().keys()
                    == QStringList {u"frame"_s, u"scaleFactor"_s, u"visibleFrame"_s};
            }},
        {u"move_tab_to_new_window"_s, u"1,222,uuid,FileTransfer"_s, u"1,222,uuid,FileTransfer"_s,
            isNull},
        {u"remote_window_coords"_s, u"abc"_s, u"abc"_s, isNull},
        {u"remote_window_coords"_s, u"3"_s, u"3"_s,
            [](const QJsonValue &value) { return value == QJsonValue(u"[]"_s); }},
        {u"no_such_method"_s, u"x"_s, u"x"_s, isNull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        LogCapture log;
        const QJsonValue answer = testcore::resultOf(call(c.method, c.argument));
        EXPECT_TRUE(c.answerIs(answer)) << answer.toVariant().toString().toStdString();
        const QString line
            = u"[Main] call %1 with args %2 from window 7"_s.arg(c.method, c.argumentText);
        EXPECT_EQ(log.matching(line).size(), 1) << line.toStdString();
    }

    EXPECT_TRUE(main().context().multiWindowManager().activeWindows().contains(2))
        << "\"show\" made window 2 active";

    LogCapture log;
    const QJsonValue moved
        = testcore::resultOf(call(u"bump_mouse"_s, QJsonObject {{u"dx"_s, 1}, {u"dy"_s, 2}}));
    EXPECT_TRUE(moved.isBool());
    EXPECT_TRUE(log.matching(u"bump_mouse"_s).isEmpty()) << "the frequent bumps are not logged";
}

TEST_F(MainWindowCalls, AConnectCallWithoutALoginMethodOpensTheSessionWithAnEmptyOne)
{
    const QJsonObject connect {{u"id"_s, u"123456789"_s}, {u"isFileTransfer"_s, false},
        {u"isViewCamera"_s, false}, {u"isTerminal"_s, false}, {u"isTcpTunneling"_s, false},
        {u"isRDP"_s, false}, {u"password"_s, u" secret "_s}};
    EXPECT_TRUE(testcore::resultOf(call(u"connect"_s, connect), 10000).isNull());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !control().calls("session_add_sync").empty(); }, 10000));
    const auto added = control().lastArgs("session_add_sync");
    EXPECT_EQ(added["id"], "123456789");
    EXPECT_EQ(added["loginMethod"], "");
    EXPECT_EQ(added["password"], " secret ") << "the password goes as given";
}

TEST_F(MainWindowCalls, MistypedArgumentsFailTheCallAndTheHandlerStays)
{
    const std::pair<QString, QJsonValue> failing[] = {
        {u"show"_s, QJsonObject {{u"id"_s, u"2"_s}}},
        {u"hide"_s, QJsonObject {}},
        {u"connect"_s, QJsonObject {{u"id"_s, u"123456"_s}, {u"isFileTransfer"_s, false}}},
        {u"open_monitor_session"_s, u"{not json"_s},
    };
    for (const auto &[method, argument] : failing) {
        SCOPED_TRACE(method.toStdString());
        EXPECT_TRUE(testcore::errorOf(call(method, argument)));
    }
    EXPECT_FALSE(testcore::errorOf(call(u"show"_s, QJsonObject {{u"id"_s, 0}})));
}

TEST_F(MainWindowCalls, AMalformedTabMoveIsLoggedAndMovesNothing)
{
    const std::pair<QString, const char *> cases[] = {
        {u"x,222,uuid,RemoteDesktop"_s, "Failed to parse window id"},
        {u"1,222,uuid"_s, "Failed to parse window type"},
        {u"1,222,uuid,Sideways"_s, "Failed to parse window type"},
    };
    for (const auto &[argument, failure] : cases) {
        SCOPED_TRACE(argument.toStdString());
        LogCapture log;
        EXPECT_TRUE(testcore::resultOf(call(u"move_tab_to_new_window"_s, argument)).isNull());
        EXPECT_EQ(log.matching(QString::fromLatin1(failure)).size(), 1);
    }
}

TEST_F(MainWindowCalls, TheHomePageGrowsASmallWindowAndMirrorsTheServiceOption)
{
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return main().windowManager().frame().size() == DesktopHomePage::kGrownSize;
    })) << "the start-up size is below 1000 × 640";

    auto *stopped = main().context().registry().find<ObservableBool>(
        QString::fromLatin1(DesktopHomePage::kServiceStoppedTag));
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->value());
    testcore::resultOf(
        main().context().platformFFI().mainOps().mainSetOption(u"stop-service"_s, u"Y"_s));
    clock().advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped->value(); }));
}

TEST(HomePageSize, OnlyAWindowBelowEitherLimitGrows)
{
    const std::pair<QSize, bool> cases[] = {
        {{900, 800}, true},
        {{1200, 600}, true},
        {{999, 640}, true},
        {{1000, 640}, false},
        {{1400, 900}, false},
    };
    for (const auto &[size, grows] : cases)
        EXPECT_EQ(DesktopHomePage::needsGrowing(size), grows)
            << size.width() << "x" << size.height();
}
