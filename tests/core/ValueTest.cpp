// The stand-in core's values and their CoreValue records.

#include "Value.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "Versions.h"

using namespace quorvane::core;
using nlohmann::json;

// Takes values from their script form to the C record a receiver reads, and version texts to
// comparable numbers. JSON goes through Value::fromJson and toCore, after which the record's kind
// or payload is read directly. A record made by toCore() ends in freeCoreValue, while one laid out
// in lent room ends in releaseCoreExternals.
TEST(CoreValues, ScriptFormsBecomeTheRecordsTheyName)
{
    struct Case {
        json script;
        int32_t kind;
    };
    // The number's form picks the kind: 5 fits 32 bits, 1 << 40 does not and becomes Int64, and
    // 5.0 stays a Double. An object with one "$" key is a tag that forces the kind, so {"$i64": 5}
    // is Int64 although 5 would fit Int32.
    const Case cases[] = {
        {nullptr, CoreValueKind_Null},
        {true, CoreValueKind_Bool},
        {5, CoreValueKind_Int32},
        {int64_t(1) << 40, CoreValueKind_Int64},
        {{{"$i64", 5}}, CoreValueKind_Int64},
        {5.0, CoreValueKind_Double},
        {"x", CoreValueKind_String},
        {json::array({1, "a"}), CoreValueKind_Array},
        {{{"$bytes", {1, 2}}}, CoreValueKind_TypedData},
        {{{"$i32", {1, 2}}}, CoreValueKind_TypedData},
        {{{"$external", {1, 2}}}, CoreValueKind_ExternalTypedData},
        {{{"$kind", 42}}, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script.dump());
        const Value value = Value::fromJson(c.script);
        CoreValue *record = value.toCore();
        EXPECT_EQ(record->kind, c.kind);
        freeCoreValue(record, false);
        // The forced kind 42 is checked only on its way out. The other rows must also give the
        // same JSON after a second pass through fromJson.
        if (c.kind != 42) {
            EXPECT_EQ(Value::fromJson(value.toJson()).toJson(), value.toJson());
        }
    }
    // An unknown "$" tag must throw, so that a misspelt script does not pass as an ordinary map.
    EXPECT_THROW(Value::fromJson({{"$unknown", 1}}), std::invalid_argument);
}

TEST(CoreValues, TypedListsCountElementsNotBytes)
{
    CoreValue *record = Value::int32List({1, 2, 3}).toCore();
    EXPECT_EQ(record->value.as_typed_data.type, CoreTypedData_Int32);
    // Three 32-bit numbers take 12 bytes, but the length must say 3.
    EXPECT_EQ(record->value.as_typed_data.length, 3);
    freeCoreValue(record, false);
}

// A handler may put any bytes in a text; the record the receiver reads is UTF-8 either way, laid
// out in a block of its own or in room the caller lends (sized by the same count).
TEST(CoreValues, TextsLeaveAsUtf8)
{
    // Each byte that cannot be decoded becomes U+FFFD, which takes three bytes. The cut "\xE2\x82"
    // gives two of them, so that text grows from 5 bytes to 9 and room counted from the original
    // bytes would be too small.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9.jpg", "caf\xEF\xBF\xBD.jpg"},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto &[bytes, sent] : cases) {
        SCOPED_TRACE(bytes);
        const Value list = Value::list({Value::text(bytes), Value::integer(1)});
        CoreValue *record = list.toCore();
        EXPECT_STREQ(record->value.as_array.values[0]->value.as_string, sent.c_str());
        freeCoreValue(record, false);
        std::array<std::max_align_t, 32> room {};
        CoreValue *lent = list.toCore(room);
        ASSERT_NE(lent, nullptr);
        EXPECT_STREQ(lent->value.as_array.values[0]->value.as_string, sent.c_str());
        EXPECT_EQ(lent->value.as_array.values[1]->value.as_int32, 1);
        // This record lies in the stack array, so it must not go to freeCoreValue as the first one
        // did.
        releaseCoreExternals(lent);
    }
}

TEST(CoreValues, MessagesHaveTheProtocolsShapes)
{
    // The first element tells the three shapes apart: 0 with a value, 1 with code, message and
    // details, 2 alone. Null details still take their place, so a failure has four elements.
    EXPECT_EQ(successMessage(Value::text("v")).toJson(), json({0, "v"}));
    EXPECT_EQ(failureMessage("E", "m", Value::null()).toJson(), json({1, "E", "m", nullptr}));
    EXPECT_EQ(closedMessage().toJson(), json({2}));
}

TEST(CoreVersions, NumbersOrderVersions)
{
    // A missing part counts as 0 and a suffix such as "-beta2" is ignored. Parts compare as
    // numbers: as text, "1.9.9" would come after "1.10.0". Text without a number gives 0.
    EXPECT_EQ(versionToNumber("1.2.0"), versionToNumber("1.2"));
    EXPECT_LT(versionToNumber("1.2.3"), versionToNumber("1.2.4"));
    EXPECT_LT(versionToNumber("1.9.9"), versionToNumber("1.10.0"));
    EXPECT_EQ(versionToNumber("1.3.0-beta2"), versionToNumber("1.3.0"));
    EXPECT_EQ(versionToNumber(""), 0);
    EXPECT_EQ(versionToNumber("junk"), 0);
}
