// The platform-binding owner: the start calls in their order for each kind of window, the
// app-wide event handlers and their fallback, and frame reads.

#include "binding/PlatformFFI.h"

#include <QJsonDocument>

#include "LogCapture.h"
#include "ModelTest.h"
#include "binding/CoreErrors.h"
#include "common/Async.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

/// The calls of the start sequence as the core received them, as "op(arg=value,…)".
QStringList startCalls(CoreControl &control)
{
    // Only these operations are compared, so other calls made while a window starts do not upset
    // the expected lists.
    static const QStringList kStartOps = {u"start_global_event_stream"_s, u"cm_init"_s,
        u"main_device_id"_s, u"main_device_name"_s, u"main_set_home_dir"_s, u"main_init"_s};
    QStringList seen;
    for (const json &call : control.calls()) {
        const QString op = QString::fromStdString(call["op"]);
        if (!kStartOps.contains(op))
            continue;
        QStringList args;
        // The json object hands out its members sorted by name, so appDir comes before
        // customClientConfig in whatever order they were sent. Strings are written bare and other
        // values as JSON text.
        for (const auto &[name, value] : call["args"].items())
            args.append(QString::fromStdString(
                name + "=" + (value.is_string() ? value.get<std::string>() : value.dump())));
        seen.append(op + u"("_s + args.join(u","_s) + u")"_s);
    }
    return seen;
}

} // namespace

class PlatformFfi : public ModelTest
{
};

TEST_F(PlatformFfi, EachWindowMakesTheStartCallsInOrder)
{
    // With neither fact readable the sequence still runs: the device calls send "unknown", and the
    // home and app folders are sent empty.
    facts().computer.reset(); // unreadable host name
    facts().documents.reset(); // no documents folder
    struct Case {
        const char *window;
        QString appType;
        std::optional<int> windowId;
        bool connectionManager;
        QStringList expected;
    };
    // The tail that all windows share, appended to the calls that differ by kind of window.
    const QStringList common
        = {u"main_device_id(id=unknown)"_s, u"main_device_name(name=unknown)"_s,
            u"main_set_home_dir(home=)"_s, u"main_init(appDir=,customClientConfig=)"_s};
    // A sub-window adds its number to the app type, giving "remote,3". The connection manager has
    // cm_init between the event stream and the device calls.
    const Case cases[] = {
        {"main", u"main"_s, std::nullopt, false,
            QStringList {u"start_global_event_stream(appType=main)"_s} + common},
        {"connection manager", u"cm"_s, std::nullopt, true,
            QStringList {u"start_global_event_stream(appType=cm)"_s, u"cm_init()"_s} + common},
        {"remote desktop 3", u"remote"_s, 3, false,
            QStringList {u"start_global_event_stream(appType=remote,3)"_s} + common},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // One core serves all the windows of this loop, so calls left from the window before would
        // be counted for this one.
        control().request({{"cmd", "clearCalls"}});
        ModelContext &window = newContext();
        // Number and desktop type must be set before initPlatform, because the sequence depends on
        // them: the number goes into the stream's app type and the cm type adds cm_init.
        if (c.windowId)
            window.setSubWindowRole(*c.windowId, WindowType::RemoteDesktop);
        if (c.connectionManager)
            window.setDesktopType(DesktopType::cm);
        testcore::resultOf(window.initPlatform(c.appType));
        EXPECT_EQ(startCalls(control()), c.expected);
        EXPECT_FALSE(window.platformFFI().initFailure());
        // The folder stays empty because no documents folder was given above.
        EXPECT_EQ(window.platformFFI().dir(), QString());
    }
}

TEST_F(PlatformFfi, TheDeviceFactsReachTheCoreWhenReadable)
{
    // The facts are left at the fixture's readable values here, so real texts take the place of
    // "unknown" and the empty paths.
    ModelContext &window = openedContext();
    EXPECT_EQ(control().lastArgs("main_device_name")["name"], "office-pc");
    EXPECT_EQ(control().lastArgs("main_init")["appDir"], "/home/user/Documents");
    EXPECT_EQ(window.platformFFI().osBuildNumber(), 22631);
}

TEST_F(PlatformFfi, AFailingStartCallStopsTheSequenceButInitCompletes)
{
    // The name call comes right after the device ID and before the home folder, so its failure
    // must keep main_set_home_dir from being called.
    control().script("main_device_name", {{"fail", {{"code", "E"}, {"message", "busy"}}}});
    ModelContext &window = newContext();
    // The future finishes normally even so. A caller learns of the failure only from
    // initFailure(), which carries the core's message.
    testcore::resultOf(window.initPlatform(u"main"_s));
    ASSERT_TRUE(window.platformFFI().initFailure());
    EXPECT_TRUE(window.platformFFI().initFailure()->contains(u"busy"_s));
    EXPECT_TRUE(control().calls("main_set_home_dir").empty());
    EXPECT_TRUE(window.platformFFI().isInitialized()) << "the binding was made before the failure";
}

TEST_F(PlatformFfi, ACoreThatCannotBeOpenedFailsInit)
{
    // The source throws when it is asked for, not when the context is built. This failure comes
    // through the future, unlike a failing start call, and leaves no binding, so ffiBind() throws
    // afterwards.
    ModelContext window(
        []() -> CoreSymbolSource & { throw CoreError(u"no core here"_s); }, facts(), clock(), {});
    const QString error = coreErrorText(testcore::errorOf(window.initPlatform(u"main"_s)));
    EXPECT_EQ(error, u"no core here"_s);
    EXPECT_THROW(window.platformFFI().ffiBind(), BindingError);
}

TEST_F(PlatformFfi, HandlersRunInRegistrationOrderAndKeepTheirPlace)
{
    ModelContext &window = openedContext();
    PlatformFFI &ffi = window.platformFFI();
    QStringList ran;
    auto handler = [&ran](QString name) {
        // The name is copied into the handler because the parameter is gone by the time the
        // handler runs; the list is shared by reference so that all of them write to the same one.
        return [&ran, name](const QJsonObject &) {
            ran.append(name);
            return async::done();
        };
    };
    // A handler is known by its event name and its own name together. The second "a" is refused
    // and a2 never runs. With true as the last argument, a3 replaces "a" where it stood, so the
    // order is a3, b and not b, a3.
    EXPECT_TRUE(ffi.registerEventHandler(u"theme"_s, u"a"_s, handler(u"a"_s)));
    EXPECT_TRUE(ffi.registerEventHandler(u"theme"_s, u"b"_s, handler(u"b"_s)));
    EXPECT_FALSE(ffi.registerEventHandler(u"theme"_s, u"a"_s, handler(u"a2"_s)));
    EXPECT_TRUE(ffi.registerEventHandler(u"theme"_s, u"a"_s, handler(u"a3"_s), true));

    EXPECT_TRUE(testcore::resultOf(ffi.tryHandle({{u"name"_s, u"theme"_s}})));
    EXPECT_EQ(ran, (QStringList {u"a3"_s, u"b"_s}));
    EXPECT_FALSE(testcore::resultOf(ffi.tryHandle({{u"name"_s, u"other"_s}})));
    // An event without a name counts as not handled, just like one that has no handler.
    EXPECT_FALSE(testcore::resultOf(ffi.tryHandle({})));
}

TEST_F(PlatformFfi, AppWideEventsReachHandlersTheFallbackOrTheLog)
{
    ModelContext &window = openedContext();
    PlatformFFI &ffi = window.platformFFI();
    QStringList handled;
    QStringList fallback;
    ffi.registerEventHandler(u"theme"_s, u"test"_s, [&](const QJsonObject &event) {
        handled.append(event.value("dark"_L1).toString());
        return async::done();
    });
    // Fails through its future and not by throwing, so the error is known only once that future is
    // looked at.
    ffi.registerEventHandler(u"broken"_s, u"test"_s, [](const QJsonObject &) {
        return async::failed(std::make_exception_ptr(std::runtime_error("handler broke")));
    });
    ffi.setEventCallback([&](const QJsonObject &event) {
        fallback.append(event.value("name"_L1).toString());
        return async::done();
    });

    // Capturing starts before the first event, so that no message is missed.
    LogCapture log;
    EXPECT_EQ(control().emit("main", {{"name", "theme"}, {"dark", "dark"}}), 1);
    EXPECT_EQ(control().emit("main", {{"name", "x"}}), 1);
    // Valid JSON but no object, so it is refused like the broken text after it, and neither
    // reaches the fallback.
    EXPECT_EQ(control().emit("main", json::array({1, 2})), 1);
    EXPECT_EQ(control().emit("main", "{not json"), 1);
    EXPECT_EQ(control().emit("main", {{"name", "broken"}}), 1);
    EXPECT_EQ(control().emit("main", {{"name", "theme"}, {"dark", "light"}}), 1);

    // Events are handled after emit returns, so both lists are waited for. The second theme event
    // comes last on purpose: its arrival shows that the stream outlived the bad ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() == 2 && fallback.size() == 1; }));
    EXPECT_EQ(handled, (QStringList {u"dark"_s, u"light"_s}))
        << "bad events do not stop the stream";
    EXPECT_EQ(fallback, QStringList {u"x"_s});
    // The three lines are for the array, the broken text and the failed handler, whose own error
    // is reported under the same prefix.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.lines().filter(u"json.decode fail():"_s).size() == 3; }));
    EXPECT_TRUE(log.lines().filter(u"handler broke"_s).size() == 1);
}

TEST_F(PlatformFfi, InvokeMethodAnswersFalseLater)
{
    ModelContext &window = openedContext();
    // The answer must still be open right after the call, so a caller cannot rely on having it in
    // the same turn.
    QFuture<bool> answer = window.platformFFI().invokeMethod(u"anything"_s);
    EXPECT_FALSE(answer.isFinished());
    EXPECT_FALSE(testcore::resultOf(answer));
}
