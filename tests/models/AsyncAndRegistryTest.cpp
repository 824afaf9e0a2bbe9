// The window's instance registry and the asynchronous helpers every model uses.

#include <gtest/gtest.h>

#include <QTest>

#include "common/Async.h"
#include "common/InstanceRegistry.h"

using namespace Qt::StringLiterals;

namespace {

// Waiting runs the event loop, so continuations queued to this thread get their turn. A cancelled
// or failed future counts as finished too; after 2 s without an end the answer is false, and
// callers assert it before result(), which would otherwise block.
template <class T> bool settled(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 2000);
}

QFuture<bool> answerLater(bool value)
{
    return QtFuture::makeReadyFuture(value);
}

} // namespace

TEST(InstanceRegistry, AReplacedObjectGoingAwayKeepsItsSuccessor)
{
    InstanceRegistry registry;
    auto *first = new QObject;
    QObject second;
    // Both objects share type and key, so the second put replaces the first; deleting the first
    // afterwards must not take the second's entry with it.
    registry.put(first, u"peer"_s);
    registry.put(&second, u"peer"_s);
    delete first;
    EXPECT_EQ(registry.find<QObject>(u"peer"_s), &second);

    auto *third = new QObject;
    registry.put(third, u"other"_s);
    // Here the key is freed by hand and reused while the old object still lives, so its later
    // deletion must leave the new entry alone.
    registry.remove<QObject>(u"other"_s);
    registry.put(&second, u"other"_s);
    delete third;
    EXPECT_EQ(registry.find<QObject>(u"other"_s), &second)
        << "a removed entry's object is forgotten";
}

TEST(InstanceRegistry, EntriesGoWithTheirObjects)
{
    InstanceRegistry registry;
    auto *object = new QObject;
    registry.put(object, u"a"_s);
    delete object;
    EXPECT_EQ(registry.find<QObject>(u"a"_s), nullptr);
}

TEST(Async, ThenChainsValuesFuturesAndErrors)
{
    QObject guard;
    auto doubled = async::then(async::ready(21), &guard, [](int value) { return value * 2; });
    ASSERT_TRUE(settled(doubled));
    EXPECT_EQ(doubled.result(), 42);

    // The continuation itself returns a future, yet result() is the string and not a nested
    // future.
    auto flattened = async::then(
        async::ready(1), &guard, [](int value) { return async::ready(QString::number(value)); });
    ASSERT_TRUE(settled(flattened));
    EXPECT_EQ(flattened.result(), u"1"_s);

    bool ran = false;
    auto failed
        = async::then(async::failedWith<int>(std::make_exception_ptr(std::runtime_error("x"))),
            &guard, [&ran](int) { ran = true; });
    ASSERT_TRUE(settled(failed));
    EXPECT_FALSE(ran) << "a failure skips the continuation";
    EXPECT_TRUE(async::errorOf(failed));

    auto thrown
        = async::then(async::done(), &guard, []() -> int { throw std::runtime_error("y"); });
    ASSERT_TRUE(settled(thrown));
    EXPECT_TRUE(async::errorOf(thrown));

    // The failed future carries no value, so the extra then gives it the int type that the
    // fallback needs. Its lambda is skipped on failure, hence 7 and not 0.
    auto recovered = async::recover(failed.then([] { return 0; }), &guard, 7);
    ASSERT_TRUE(settled(recovered));
    EXPECT_EQ(recovered.result(), 7);
}

TEST(Async, AVanishedGuardCancelsInsteadOfRunning)
{
    auto *guard = new QObject;
    QPromise<int> promise;
    promise.start();
    bool ran = false;
    auto result = async::then(promise.future(), guard, [&ran](int) { ran = true; });
    // The guard goes before the promise has its value; the result must still finish, as cancelled,
    // or a waiter would hang.
    delete guard;
    promise.addResult(1);
    promise.finish();
    ASSERT_TRUE(settled(result));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(result.isCanceled());
}

TEST(Async, FirstTrueStopsAtTheFirstYesAndCountsFailuresAsNo)
{
    QObject guard;
    QStringList asked;
    // The name is recorded when the question is asked, not when it is built; nullopt stands for a
    // question that fails.
    auto question = [&asked](QString name, std::optional<bool> answer) {
        return [&asked, name, answer] {
            asked.append(name);
            return answer
                ? answerLater(*answer)
                : async::failedWith<bool>(std::make_exception_ptr(std::runtime_error("gone")));
        };
    };
    // a says no, b fails and counts as no, c says yes, so d is not asked.
    auto yes = async::firstTrue(&guard,
        {question(u"a"_s, false), question(u"b"_s, std::nullopt), question(u"c"_s, true),
            question(u"d"_s, true)});
    ASSERT_TRUE(settled(yes));
    EXPECT_TRUE(yes.result());
    EXPECT_EQ(asked, QStringList({u"a"_s, u"b"_s, u"c"_s}));

    auto none = async::firstTrue(&guard, {});
    ASSERT_TRUE(settled(none));
    EXPECT_FALSE(none.result());
}
