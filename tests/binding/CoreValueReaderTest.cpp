// Reading the core's value records into application values.

#include "binding/CoreValueReader.h"

#include <gtest/gtest.h>

#include "CoreValues.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

namespace {

// Reads under the Borrow policy and turns the outcome into text. A readable record gives "(no
// error)", so a comparison with an exact message also fails when nothing is thrown. An exception
// other than CoreError escapes to the test.
QString readError(const CoreValue *value)
{
    try {
        readCoreValue(value, ExternalDataPolicy::Borrow);
    } catch (const CoreError &error) {
        return error.text();
    }
    return u"(no error)"_s;
}

// The length starts at -1, so a callback that never ran can't look like the release of an empty
// list.
struct ReleaseLog {
    int calls = 0;
    intptr_t length = -1;
    void *peer = nullptr;
};
// Global because the release callback is a plain function and can't capture a log. A test that
// uses it must reset it first.
ReleaseLog g_release;

void recordRelease(intptr_t length, void *peer)
{
    ++g_release.calls;
    g_release.length = length;
    g_release.peer = peer;
}

} // namespace

TEST(CoreValueReader, ReadsEveryKindIntoItsValue)
{
    corevalues::Arena a;
    const int32_t numbers[] = {1, -2, 3};
    // The values show losses: 1LL << 40 is 1099511627776, which 32 bits can't hold. The typed list
    // takes its size twice, as 12 bytes and as 3 elements.
    CoreValue *tree = a.list({a.null(), a.boolean(true), a.int32(-7), a.int64(1LL << 40),
        a.real(1.5), a.text("héllo"), a.bytes({1, 2, 255}),
        a.typed(CoreTypedData_Int32, numbers, sizeof numbers, 3), a.list({})});
    const WireValue value = readCoreValue(tree, ExternalDataPolicy::Borrow);
    EXPECT_EQ(value.toText(),
        u"[null, true, -7, 1099511627776, 1.5, héllo, [1, 2, 255], [1, -2, 3], []]"_s);
    const auto &items = *value.asList();
    EXPECT_EQ(*items[2].asInt(), -7) << "32-bit and 64-bit records are both integers";
    EXPECT_EQ(items[7].asTypedList()->count(), 3);
}

TEST(CoreValueReader, RefusesUnreadableRecordsWithTheirKind)
{
    corevalues::Arena a;
    CoreValue *badKind = a.make(42);
    // With no bytes and a count of 0, the element type 77 is all that can be refused.
    CoreValue *badTyped = a.typed(77, "", 0, 0);
    CoreValue *negative = a.make(CoreValueKind_Array);
    negative->value.as_array.length = -1;
    CoreValue *nullText = a.make(CoreValueKind_String);

    EXPECT_EQ(readError(badKind), u"Can't read invalid data type 42"_s);
    EXPECT_EQ(readError(a.list({a.int32(1), badKind})), u"Can't read invalid data type 42"_s)
        << "a bad record deep in a list fails the whole value";
    EXPECT_EQ(readError(badTyped), u"Can't read invalid typed data type 77"_s);
    EXPECT_FALSE(readError(negative).isEmpty());
    EXPECT_FALSE(readError(nullText).isEmpty());
    EXPECT_FALSE(readError(nullptr).isEmpty());
}

TEST(CoreValueReader, RefusesTreesNestedTooDeep)
{
    corevalues::Arena a;
    // A null leaf wrapped in five lists more than the limit, so the tree is too deep whether or
    // not the leaf counts as a level.
    CoreValue *tree = a.null();
    for (int i = 0; i < kMaxCoreValueDepth + 5; ++i)
        tree = a.list({tree});
    EXPECT_TRUE(readError(tree).startsWith(u"Can't read a value nested deeper"_s));
}

TEST(CoreValueReader, ReleasesPostedExternalListsOnceAndBorrowedOnesNever)
{
    corevalues::Arena a;
    // Only the address matters: it shows that the callback gets back the peer stored in the
    // record.
    int peer = 0;
    CoreValue *value = a.external({9, 8, 7}, &recordRelease, &peer);

    g_release = {};
    const WireValue borrowed = readCoreValue(value, ExternalDataPolicy::Borrow);
    EXPECT_EQ(g_release.calls, 0);

    // The same record can be read a second time because recordRelease only logs, and the bytes
    // stay with the arena.
    const WireValue posted = readCoreValue(value, ExternalDataPolicy::CopyAndRelease);
    EXPECT_EQ(g_release.calls, 1);
    EXPECT_EQ(g_release.length, 3);
    EXPECT_EQ(g_release.peer, &peer);
    EXPECT_EQ(posted, borrowed) << "the elements are copied before they are released";
    EXPECT_EQ(posted.toText(), u"[9, 8, 7]"_s);
}

TEST(CoreValueReader, AnyNonZeroBoolByteIsTrue)
{
    corevalues::Arena a;
    for (const unsigned char byte : {0x00, 0x01, 0x02, 0x80, 0xff}) {
        SCOPED_TRACE(int(byte));
        CoreValue *value = a.make(CoreValueKind_Bool);
        // Assigning 0x80 through as_bool would first convert it to true, so the raw byte is copied
        // in.
        std::memcpy(&value->value, &byte, 1); // a byte a C++ bool cannot hold
        const WireValue read = readCoreValue(value, ExternalDataPolicy::Borrow);
        ASSERT_NE(read.asBool(), nullptr);
        EXPECT_EQ(read, WireValue(byte != 0));
        EXPECT_EQ(read.toText(), byte != 0 ? u"true"_s : u"false"_s);
    }
}

TEST(CoreValueReader, EmptyTypedListsWithoutStorageReadAsEmpty)
{
    corevalues::Arena a;
    // Built with make, since Arena::typed would supply a non-null buffer even for zero bytes. The
    // zeroed record has length 0 and a null pointer.
    CoreValue *empty = a.make(CoreValueKind_TypedData); // no element storage at all
    empty->value.as_typed_data.type = CoreTypedData_Int32;
    const WireValue read = readCoreValue(empty, ExternalDataPolicy::Borrow);
    ASSERT_NE(read.asTypedList(), nullptr);
    EXPECT_EQ(read.asTypedList()->count(), 0);
    EXPECT_EQ(read.toText(), u"[]"_s);
}
