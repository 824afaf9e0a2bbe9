// A core that lacks some of its symbols: only the operations that need them fail, each as the
// protocol says, and a later use looks the symbol up again.

#include <QSet>
#include <QSignalSpy>

#include "TestCore.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

namespace {

/// The stand-in with some symbols hidden.
class FilteredCore : public CoreSymbolSource
{
public:
    // Consulted on each lookup, so a test can clear it halfway and the next lookup finds the
    // symbol.
    QSet<QByteArray> hidden;
    // A hidden symbol throws the lookup error, and other names go on to the real library. Tests
    // compare the beginning of this message.
    void *resolve(const char *symbol) override
    {
        if (hidden.contains(QByteArray(symbol)))
            throw CoreLookupError(u"Failed to lookup symbol '"_s + QString::fromLatin1(symbol)
                + u"': hidden by the test"_s);
        return testcore::library().resolve(symbol);
    }
};

// Runs `f` and names the kind of error in the text: a call error in its own form, "lookup: " for a
// lookup error, "other: " for the rest. "(nothing)" means that nothing was thrown.
template <class F> QString thrown(F &&f)
{
    try {
        f();
    } catch (const CoreCallError &error) {
        return error.toString();
    } catch (const CoreLookupError &error) {
        return u"lookup: "_s + error.text();
    } catch (const std::exception &error) {
        return u"other: "_s + QString::fromUtf8(error.what());
    }
    return u"(nothing)"_s;
}

} // namespace

class MissingSymbol : public ::testing::Test
{
protected:
    // Starts each test with a fresh core, as the tests below count recorded calls.
    void SetUp() override { testcore::control().reset(); }
    void TearDown() override
    {
        // A missing entry is found before any argument buffer is made.
        EXPECT_EQ(testcore::control().stats()["outstandingArgBuffers"], 0);
    }

    // Both are fixture members, so they outlive the QuorvaneImpl objects that the tests build from
    // them.
    FilteredCore symbols;
    BindingTypeSet bindings;
};

TEST_F(MissingSymbol, AMissingSyncEntryFailsOnlyThatOperationAndIsLookedUpAgain)
{
    symbols.hidden = {"wire_get_local_ui_option"};
    QuorvaneImpl impl(symbols, bindings);
    // For a synchronous operation the lookup error arrives as a call error with the code
    // EXECUTE_SYNC_ABORT and the lookup text as its message.
    EXPECT_TRUE(thrown([&] { impl.getLocalUiOption(u"k"_s); })
                    .startsWith(u"CoreCallError(EXECUTE_SYNC_ABORT, Failed to lookup symbol "
                                "'wire_get_local_ui_option'"_s));
    EXPECT_EQ(impl.getLocalKbLayoutType(), QString()) << "other operations work";

    // The same binding works once the symbol is back, so a failed lookup isn't remembered.
    symbols.hidden.clear();
    EXPECT_EQ(thrown([&] { impl.getLocalUiOption(u"k"_s); }), u"(nothing)"_s);
}

TEST_F(MissingSymbol, AMissingAsyncEntryFailsTheCallAtOnce)
{
    symbols.hidden = {"wire_main_get_option"};
    QuorvaneImpl impl(symbols, bindings);
    QFuture<QString> future = impl.mainGetOption(u"k"_s);
    // Checked before result(), which would block on a future that never finishes.
    EXPECT_TRUE(future.isFinished()) << "no result is pending";
    EXPECT_TRUE(thrown([&] { future.result(); }).startsWith(u"lookup: Failed to lookup symbol"_s));
}

TEST_F(MissingSymbol, AMissingStreamEntryEndsTheStreamWithTheLookupError)
{
    symbols.hidden = {"wire_start_global_event_stream"};
    QuorvaneImpl impl(symbols, bindings);
    auto stream = impl.startGlobalEventStream(u"main"_s);
    // The spy is attached before listen(), which starts the stream, so the failure can't be
    // missed.
    QSignalSpy failed(stream.get(), &CoreStreamBase::failed);
    stream->listen([](const QString &) {});
    // wait() only sees signals that come while it runs, so the failure must be delivered from the
    // event loop and not from inside listen().
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_TRUE(
        failed.at(0).at(0).value<CoreFailure>().text().startsWith(u"Failed to lookup symbol"_s));
}

TEST_F(MissingSymbol, AMissingAllocatorFailsEveryMethodThatEncodes)
{
    symbols.hidden = {"new_uint_8_list_0"};
    QuorvaneImpl impl(symbols, bindings);
    // This operation has a text argument, which needs a buffer from the hidden allocator.
    // getLocalKbLayoutType below takes no argument and still works.
    EXPECT_TRUE(thrown([&] { impl.getLocalUiOption(u"k"_s); }).startsWith(u"lookup: "_s))
        << "the encoder's own error, not a call error";
    EXPECT_TRUE(testcore::control().calls("get_local_ui_option").empty())
        << "the core was not called";
    EXPECT_EQ(thrown([&] { impl.getLocalKbLayoutType(); }), u"(nothing)"_s);
    EXPECT_TRUE(impl.mainGetOption(u"k"_s).isFinished());
}

TEST_F(MissingSymbol, AMissingFreeFailsSyncCallsAfterTheCoreAnswered)
{
    symbols.hidden = {"free_WireSyncReturn"};
    QuorvaneImpl impl(symbols, bindings);
    EXPECT_TRUE(thrown([&] { impl.getLocalKbLayoutType(); }).startsWith(u"lookup: "_s));
    // The core ran the call once; the error came afterwards, when its answer was to be given back.
    EXPECT_EQ(testcore::control().calls("get_local_kb_layout_type").size(), 1u);
    // Without the entry the answer cannot go back: the core still holds it.
    EXPECT_EQ(testcore::control().request({{"cmd", "reclaim"}})["syncReturns"], 1);
}

TEST_F(MissingSymbol, AMissingPostObjectEntryFailsTheBindingAndBlocksASecondTry)
{
    symbols.hidden = {"store_host_post_object"};
    // Here the constructor itself throws, so no binding exists afterwards.
    EXPECT_TRUE(thrown([&] { QuorvaneImpl impl(symbols, bindings); }).startsWith(u"lookup: "_s));
    symbols.hidden.clear();
    // The first attempt had already registered its type in `bindings` and did not take it out on
    // failure. A second attempt with the same set is refused, although the symbol is there again.
    EXPECT_TRUE(thrown([&] {
        QuorvaneImpl impl(symbols, bindings);
    }).startsWith(u"other: Subclasses of"_s));
}

TEST(BindingSingleton, ASecondBindingInOneWindowIsRefused)
{
    BindingTypeSet window;
    // Stays alive during both attempts below. The first shares its set and is refused.
    QuorvaneImpl first(testcore::library(), window);
    EXPECT_EQ(thrown([&] { QuorvaneImpl second(testcore::library(), window); }),
        u"other: Subclasses of QuorvanePlatform should be singletons - there should not be "
        "two instances (runtimeType=QuorvanePlatform)"_s);

    // A separate set holds no registration yet, so a binding can be made while the first still
    // exists.
    BindingTypeSet otherWindow;
    EXPECT_EQ(
        thrown([&] { QuorvaneImpl second(testcore::library(), otherWindow); }), u"(nothing)"_s)
        << "each window has its own binding";
}
