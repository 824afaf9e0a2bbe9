// The call protocol end to end against the stand-in core: the three call kinds with scripted
// answers, the free rule of synchronous returns, argument encoding and the port rules.

#include <numeric>

#include <QSignalSpy>
#include <QThread>

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "TestCore.h"
#include "binding/CoreErrors.h"
#include "binding/PortHub.h"

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

/// "value: …" for a result, else the error's text.
template <class T> QString describe(QFuture<T> future)
{
    // The error is taken first, because asking a failed future for its result would throw here
    // instead of giving a text to compare.
    const std::exception_ptr error = testcore::errorOf(future);
    if (error)
        return coreErrorText(error);
    // The branches must be chosen at compile time: a void future has no value to print, and a
    // double has to be turned into text before it can be joined to a string.
    if constexpr (std::is_void_v<T>)
        return u"done"_s;
    else if constexpr (std::is_same_v<T, double>)
        return u"value: "_s + QString::number(future.result());
    else
        return u"value: "_s + future.result();
}

} // namespace

// Adds nothing to the base fixture; it gives these tests their suite name.
class CallProtocol : public CoreTest
{
};

TEST_F(CallProtocol, SyncCallsDecodeOrFailAndAlwaysFreeTheAnswer)
{
    struct Case {
        const char *name;
        json answer;
        QString expected; ///< "value: …", or the error's text form (start)
        int freed = 1; ///< answers handed back through free_WireSyncReturn
    };
    // A raw answer is a pair of a value and a success flag. A refusal by the core, such as "boom"
    // with false, gives EXECUTE_SYNC, while an answer that cannot be decoded gives
    // EXECUTE_SYNC_ABORT. Whatever fails in decoding, the answer must still be freed once; only
    // the null pointer leaves nothing to free.
    const Case cases[] = {
        {"value", {{"value", "hello"}}, u"value: hello"_s},
        {"core says no", {{"raw", {"boom", false}}}, u"CoreCallError(EXECUTE_SYNC, boom, null)"_s},
        {"failure", {{"fail", {{"message", "nope"}}}},
            u"CoreCallError(EXECUTE_SYNC, nope, null)"_s},
        {"wrong type", {{"raw", {42, true}}},
            u"CoreCallError(EXECUTE_SYNC_ABORT, type 'int' is not a subtype of type 'text'"_s},
        {"corrupt kind", {{"raw", {{"$kind", 42}}}},
            u"CoreCallError(EXECUTE_SYNC_ABORT, Can't read invalid data type 42"_s},
        {"corrupt typed kind", {{"raw", {{{"$typedKind", 77}}, true}}},
            u"CoreCallError(EXECUTE_SYNC_ABORT, Can't read invalid typed data type 77"_s},
        {"not a pair", {{"raw", "text"}},
            u"CoreCallError(EXECUTE_SYNC_ABORT, a synchronous return is not a list of two"_s},
        {"null pointer", {{"nullReturn", true}},
            u"CoreCallError(EXECUTE_SYNC_ABORT, the core returned no value"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control().script("get_local_ui_option", c.answer);
        // The counter keeps running over all cases, so each case looks at the difference it makes.
        const auto freedBefore = control().stats()["syncFreed"].get<int>();
        QString got;
        try {
            got = u"value: "_s + generalOps().getLocalUiOption(u"k"_s);
        } catch (const CoreCallError &error) {
            // Synchronous calls report failure by throwing. Any other exception type is not caught
            // and fails the test.
            got = error.toString();
        }
        // Only the start is compared, since some expected texts leave out the end of the error.
        EXPECT_TRUE(got.startsWith(c.expected)) << got.toStdString();
        EXPECT_EQ(control().stats()["syncFreed"].get<int>() - freedBefore, c.freed);
    }
}

TEST_F(CallProtocol, AsyncCallsSettleByTheMessageRule)
{
    struct Case {
        const char *name;
        json answer;
        QString expected;
    };
    // The first element of a raw message is its action: 0 carries a value, 1 an error with code,
    // message and details, 2 a close, and anything else is unsupported. A close fails a call that
    // still waits for its one answer. Unlike in synchronous calls, decoding errors appear as their
    // own text, without a CoreCallError around them.
    const Case cases[] = {
        {"value", {{"value", "v"}}, u"value: v"_s},
        {"failure", {{"fail", {{"code", "E"}, {"message", "bad"}, {"details", nullptr}}}},
            u"CoreCallError(E, bad, null)"_s},
        {"failure with details", {{"raw", {1, "E", "bad", {1, 2}}}},
            u"CoreCallError(E, bad, [1, 2])"_s},
        {"unknown action", {{"raw", {7}}}, u"Unsupported message, action=7 raw=[7]"_s},
        {"wrong type", {{"raw", {0, 5}}}, u"type 'int' is not a subtype of type 'text'"_s},
        {"closed", {{"raw", {2}}}, u"the stream is closed"_s},
        {"corrupt kind", {{"raw", {{"$kind", 42}}}}, u"Can't read invalid data type 42"_s},
        {"code not a text", {{"raw", {1, 5, "m", nullptr}}},
            u"type 'int' is not a subtype of type 'text'"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control().script("main_get_option", c.answer);
        EXPECT_EQ(describe(mainOps().mainGetOption(u"k"_s)), c.expected);
    }
}

TEST_F(CallProtocol, DoubleResultsRefuseIntegers)
{
    // The number's type must match exactly: the integer 5 is refused and not widened to 5.0, while
    // 5.5 passes.
    control().script("main_get_mouse_time", {{"raw", {0, 5}}});
    EXPECT_EQ(
        describe(mainOps().mainGetMouseTime()), u"type 'int' is not a subtype of type 'double'"_s);
    control().script("main_get_mouse_time", {{"raw", {0, 5.5}}});
    EXPECT_EQ(describe(mainOps().mainGetMouseTime()), u"value: 5.5"_s);
}

TEST_F(CallProtocol, AOneShotPortRefusesASecondAnswer)
{
    control().script("main_get_option", {{"messages", {{0, "first"}, {0, "second"}}}});
    EXPECT_EQ(describe(mainOps().mainGetOption(u"k"_s)), u"value: first"_s);
    // Each recent entry holds the port and whether the post was accepted. The last two belong to
    // this call: same port, first taken, second refused because the port closes with its first
    // answer.
    const json recent = control().stats()["recent"];
    ASSERT_GE(recent.size(), 2u);
    const json first = recent[recent.size() - 2];
    const json second = recent[recent.size() - 1];
    EXPECT_EQ(first[0], second[0]) << "both went to the same port";
    EXPECT_TRUE(first[1].get<bool>());
    EXPECT_FALSE(second[1].get<bool>());
}

TEST_F(CallProtocol, AsyncAnswersArriveOnTheCallersThreadInOrder)
{
    QList<QFuture<QString>> futures;
    QList<int> settled;
    for (int i = 0; i < 50; ++i) {
        futures.append(mainOps().mainGetOption(QString::number(i)));
        // A synchronous continuation runs on the thread that settles the future, so the check
        // inside it shows where answers are delivered. The list needs no lock for the same reason.
        futures.last().then(QtFuture::Launch::Sync, [&settled, i](const QString &) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            settled.append(i);
        });
    }
    for (auto &future : futures)
        testcore::waitFor(future);
    // Builds 0 to 49, the order in which the calls were made. Settling in any other order fails
    // the comparison.
    QList<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(settled, expected);
    const json calls = control().calls("main_get_option");
    ASSERT_EQ(calls.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(calls[i]["args"]["key"], std::to_string(i)) << "the core saw the calls in order";
}

TEST_F(CallProtocol, StreamsYieldItemsUntilClosed)
{
    // The action 2 closes the stream, so "late", posted after it, must not be delivered.
    control().script(
        "start_global_event_stream", {{"messages", {{0, "a"}, {0, "b"}, {2}, {0, "late"}}}});
    auto stream = generalOps().startGlobalEventStream(u"main"_s);
    // Both spies are connected before the event loop runs again, so neither signal can be missed.
    QSignalSpy closed(stream.get(), &CoreStreamBase::closed);
    QSignalSpy failed(stream.get(), &CoreStreamBase::failed);
    QStringList items;
    stream->listen([&items](const QString &item) { items.append(item); });
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(items, (QStringList {u"a"_s, u"b"_s}));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_TRUE(stream->isDone());
}

TEST_F(CallProtocol, AStreamFailureIsItsLastEvent)
{
    // The action 1 ends the stream just as a close does, and the item posted after it is dropped.
    control().script("start_global_event_stream",
        {{"messages", {{0, "a"}, {1, "E", "m", nullptr}, {0, "late"}}}});
    auto stream = generalOps().startGlobalEventStream(u"main"_s);
    QSignalSpy failed(stream.get(), &CoreStreamBase::failed);
    QStringList items;
    stream->listen([&items](const QString &item) { items.append(item); });
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(items, QStringList {u"a"_s});
    const auto failure = failed.at(0).at(0).value<CoreFailure>();
    ASSERT_TRUE(failure.callError());
    EXPECT_EQ(failure.callError()->code(), u"E"_s);
    // Gives the late item time to arrive before the count is checked again; without it the check
    // could pass too early.
    control().barrier();
    EXPECT_EQ(items.size(), 1) << "nothing follows the failure";
}

TEST_F(CallProtocol, ACancelledStreamRefusesLaterPosts)
{
    // Taken as a baseline because other ports may be open already; the stream must add exactly one
    // and give it back when cancelled.
    const int portsBefore = PortHub::instance().openPortCount();
    auto stream = generalOps().startGlobalEventStream(u"cancel-test"_s);
    QStringList items;
    stream->listen([&items](const QString &item) { items.append(item); });
    // The emit returns how many streams took the event. It is repeated until the core knows this
    // stream, and stops at the first success, so exactly one item is expected.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return control().emit("cancel-test", {{"name", "x"}}) == 1;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return items.size() == 1; }));
    EXPECT_EQ(PortHub::instance().openPortCount(), portsBefore + 1);

    stream->cancel();
    // The refusal is immediate: no event loop runs between the cancel and this emit. The barrier
    // below then rules out a late delivery.
    EXPECT_EQ(control().emit("cancel-test", {{"name", "x"}}), 0);
    control().barrier();
    EXPECT_EQ(items.size(), 1);
    EXPECT_EQ(PortHub::instance().openPortCount(), portsBefore);
}

TEST_F(CallProtocol, ArgumentsReachTheCoreInTheirNativeForms)
{
    // Optional text: absent is a null pointer, empty is an empty list.
    testcore::waitFor(
        mainOps().mainHttpRequest(u"http://127.0.0.1:9/"_s, u"get"_s, std::nullopt, u"{}"_s));
    EXPECT_TRUE(control().lastArgs("main_http_request")["body"].is_null());
    testcore::waitFor(
        mainOps().mainHttpRequest(u"http://127.0.0.1:9/"_s, u"get"_s, QString(), u"{}"_s));
    EXPECT_EQ(control().lastArgs("main_http_request")["body"], "");

    // A session id travels as the UUID's 16 bytes in written order.
    const QUuid id = QUuid::fromString(u"01234567-89ab-cdef-0123-456789abcdef"_s);
    testcore::waitFor(generalOps().setCurSessionId(id));
    EXPECT_EQ(control().lastArgs("set_cur_session_id")["sessionId"],
        "01234567-89ab-cdef-0123-456789abcdef");

    // 32-bit integer lists, and an argument the binding supplies itself.
    testcore::waitFor(sessionOps().sessionSwitchDisplay(id, {0, 2, -1}));
    const json args = control().lastArgs("session_switch_display");
    // The -1 must come back as -1, which shows that the list travels as signed numbers.
    EXPECT_EQ(args["value"], json({0, 2, -1}));
    EXPECT_EQ(args["isDesktop"], true);

    // Texts are UTF-8 both ways.
    control().config({{"translation", "test"}});
    EXPECT_EQ(generalOps().translate(u"héllo ✓"_s, u"fr"_s), u"[héllo ✓]"_s);

    // The caller passes no argument; the variable's name comes from the binding. An empty answer
    // equals QString(), since Qt treats null and empty strings as equal.
    EXPECT_EQ(mainOps().mainGetEnv(), QString());
    EXPECT_EQ(
        control().lastArgs("main_get_env")["key"], "DISABLE_QUORVANE_RESTORE_WINDOW_POSITION");
}

TEST_F(CallProtocol, MisalignedIntegerListsAreRefusedBeforeTheCall)
{
    // Makes the core hand out a misaligned buffer for the list. The call must then fail through
    // its future and never reach the core.
    control().config({{"misalign-int32-lists", "1"}});
    const QString error = coreErrorText(
        testcore::errorOf(sessionOps().sessionSwitchDisplay(QUuid::createUuid(), {1})));
    EXPECT_TRUE(error.contains(u"not aligned"_s)) << error.toStdString();
    EXPECT_TRUE(control().calls("session_switch_display").empty());
    // The session id went out before the list was refused; the core gets it back here.
    EXPECT_EQ(control().request({{"cmd", "reclaim"}})["argBuffers"], 2);
}

TEST_F(CallProtocol, EveryArgumentBufferReachesTheCore)
{
    // Three kinds of call are covered: a synchronous one, one with an absent optional text and one
    // with an id and an integer list. Both counters must then be zero, so no argument buffer and
    // no synchronous answer is left without an owner to free it.
    generalOps().getLocalUiOption(u"k"_s);
    testcore::waitFor(
        mainOps().mainHttpRequest(u"http://127.0.0.1:9/"_s, u"get"_s, std::nullopt, u"{}"_s));
    testcore::waitFor(sessionOps().sessionSwitchDisplay(QUuid::createUuid(), {1, 2}));
    EXPECT_EQ(control().stats()["outstandingArgBuffers"], 0);
    EXPECT_EQ(control().stats()["outstandingSyncReturns"], 0);
}
