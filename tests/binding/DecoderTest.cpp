// Result decoders, session events and cursor shapes, the message rule, and error texts.

#include <functional>
#include <gtest/gtest.h>

#include <QSet>

#include "QuorvaneAbi.h"
#include "binding/CoreErrors.h"
#include "binding/WireDecoders.h"

using namespace Qt::StringLiterals;

namespace {

using List = WireValue::List;

WireValue text(const char *t)
{
    return WireValue(QString::fromUtf8(t));
}
// The parameter type fixes the kind: integer(1) is an integer, while WireValue(1.0) is a double
// and WireValue(true) a bool. The tables below depend on the difference.
WireValue integer(qint64 n)
{
    return WireValue(n);
}
WireValue list(List items)
{
    return WireValue(std::move(items));
}

/// Runs `decode` and answers "ok" or the error text.
QString outcome(const std::function<void()> &decode)
{
    // A CoreCallError is caught first and gives its code, message and details. Other exceptions
    // give only their what() text.
    try {
        decode();
        return u"ok"_s;
    } catch (const CoreCallError &error) {
        return error.toString();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

TEST(Decoders, AcceptOnlyTheirOwnType)
{
    // Pairs each decoder with one value it must take and one it must refuse. The decoded result is
    // dropped, so only throwing or not throwing counts.
    struct Case {
        const char *decoder;
        std::function<void(const WireValue &)> decode;
        WireValue good;
        WireValue bad;
    };
    // Many of the bad values are near misses: 1LL << 40 is an integer but too wide for i32, -1 is
    // below the range of usize, and integer(5) is not a double. For the optional decoders null is
    // good, but a value of the wrong type is still refused.
    const Case cases[] = {
        {"text", [](auto &v) { wire2api_String(v); }, text("x"), integer(1)},
        {"optional text", [](auto &v) { wire2api_opt_String(v); }, WireValue(), integer(1)},
        {"bool", [](auto &v) { wire2api_bool(v); }, WireValue(true), integer(1)},
        {"double", [](auto &v) { wire2api_f64(v); }, WireValue(5.0), integer(5)},
        {"i32", [](auto &v) { wire2api_i32(v); }, integer(-5), integer(1LL << 40)},
        {"i64", [](auto &v) { wire2api_i64(v); }, integer(1LL << 40), WireValue(1.0)},
        {"usize", [](auto &v) { wire2api_usize(v); }, integer(7), integer(-1)},
        {"text list", [](auto &v) { wire2api_StringList(v); }, list({text("a")}),
            list({integer(1)})},
        {"optional i32", [](auto &v) { wire2api_opt_box_autoadd_i32(v); }, WireValue(), text("1")},
        {"optional bool", [](auto &v) { wire2api_opt_box_autoadd_bool(v); }, WireValue(),
            integer(0)},
        {"optional i32 list", [](auto &v) { wire2api_opt_int_32_list(v); },
            WireValue::int32List({1, 2}), WireValue::bytes("ab")},
        {"byte list", [](auto &v) { wire2api_uint_8_list(v); }, WireValue::bytes("ab"),
            WireValue::int32List({1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decoder);
        EXPECT_EQ(outcome([&] { c.decode(c.good); }), u"ok"_s);
        // Any error will do here; the exact wording is checked once, after the loop.
        EXPECT_NE(outcome([&] { c.decode(c.bad); }), u"ok"_s);
    }
    EXPECT_EQ(outcome([] { wire2api_f64(integer(5)); }),
        u"type 'int' is not a subtype of type 'double'"_s);
    EXPECT_EQ(outcome([] { wire2api_unit(list({integer(1)})); }), u"ok"_s) << "unit drops anything";
    EXPECT_EQ(*wire2api_opt_int_32_list(WireValue::int32List({3, -4})), (QList<qint32> {3, -4}));
    // An empty list has no storage: nothing may be copied from it.
    EXPECT_EQ(*wire2api_opt_int_32_list(WireValue::int32List({})), QList<qint32>());
    // The empty list is tried in two forms, one from the helper and one built directly as a
    // TypedList with an empty second field.
    EXPECT_EQ(*wire2api_opt_int_32_list(WireValue(WireValue::TypedList {CoreTypedData_Int32, {}})),
        QList<qint32>());
}

TEST(Decoders, DecodeSessionEvents)
{
    const WireValue colors = WireValue::bytes(QByteArray("\x01\x02", 2));
    struct Case {
        WireValue wire;
        QString expected; ///< the event's text form, or the error
    };
    // The first item picks the event: 0 is event, 1 rgba, 2 texture and 3 cursor. The other items
    // are its fields in order, so [2, 1, true] becomes texture(field0: 1, field1: true). A number
    // above 3, or a text such as "0" in that place, ends in "unreachable". A field of the wrong
    // type or a field left out gives its own error.
    const Case cases[] = {
        {list({integer(0), text("close")}), u"EventToUI.event(field0: close)"_s},
        {list({integer(1), integer(2)}), u"EventToUI.rgba(field0: 2)"_s},
        {list({integer(2), integer(1), WireValue(true)}),
            u"EventToUI.texture(field0: 1, field1: true)"_s},
        {list({integer(3), text("c1"), integer(1), integer(2), integer(3), integer(4), colors}),
            u"EventToUI.cursor(id: c1, hotx: 1, hoty: 2, width: 3, height: 4, colors: [1, 2])"_s},
        {list({integer(2), integer(1), integer(1)}),
            u"type 'int' is not a subtype of type 'bool'"_s},
        {list({integer(4), text("x")}), u"unreachable"_s},
        {list({text("0"), text("x")}), u"unreachable"_s},
        {list({integer(0), integer(5)}), u"type 'int' is not a subtype of type 'text'"_s},
        {list({integer(1)}), u"EventToUI has no field 1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire.toText().toStdString());
        // Filled with either the event's text or the error, so good and bad messages share one
        // comparison.
        QString got;
        try {
            got = wire2api_event_to_ui(c.wire).toString();
        } catch (const std::exception &error) {
            got = QString::fromUtf8(error.what());
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Decoders, EventsCompareAndHashByValue)
{
    // The two equal events have separate byte arrays, so comparing addresses would not be enough.
    // The third differs only in its last byte.
    const EventToUI a = EventToUI::Cursor {u"id"_s, 1, 2, 3, 4, QByteArray("\x05\x06", 2)};
    const EventToUI b = EventToUI::Cursor {u"id"_s, 1, 2, 3, 4, QByteArray("\x05\x06", 2)};
    const EventToUI c = EventToUI::Cursor {u"id"_s, 1, 2, 3, 4, QByteArray("\x05\x07", 2)};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    EXPECT_NE(EventToUI(EventToUI::Rgba {1}), EventToUI(EventToUI::Event {u"1"_s}));
    // The set needs equality and hash to agree: a and b fall together and c stays apart, which
    // leaves 2 of 3.
    EXPECT_EQ((QSet<EventToUI> {a, b, c}).size(), 2);
}

TEST(Decoders, DecodeCursorShapes)
{
    const WireValue colors = WireValue::bytes(QByteArray(4, '\xff'));
    const CursorShape shape
        = wire2api_cursor_shape(list({integer(1), integer(2), integer(1), integer(1), colors}));
    EXPECT_EQ(shape, (CursorShape {1, 2, 1, 1, QByteArray(4, '\xff')}));
    // One integer is left out. The error gives the expected and the actual item count, 5 and 4,
    // rather than a type error for an item that has moved up.
    EXPECT_EQ(outcome([&] {
        wire2api_cursor_shape(list({integer(1), integer(2), integer(1), colors}));
    }),
        u"unexpected arr length: expect 5 but see 4"_s);
    EXPECT_FALSE(wire2api_opt_box_autoadd_cursor_shape(WireValue()).has_value());
}

TEST(MessageRule, SettlesEachAction)
{
    struct Case {
        WireValue message;
        QString expected; ///< "value: …" or the error text
    };
    // The first item is the action. 0 carries a value, 1 an error with code, message and details,
    // and 2 closes the stream. Any other action is reported with the raw message. An error with no
    // fourth item reads the same as one whose details are null.
    const Case cases[] = {
        {list({integer(0), text("v")}), u"value: v"_s},
        {list({integer(1), text("E"), text("bad"), WireValue()}), u"CoreCallError(E, bad, null)"_s},
        {list({integer(1), text("E"), text("bad")}), u"CoreCallError(E, bad, null)"_s},
        {list({integer(1), integer(5), text("bad"), WireValue()}),
            u"type 'int' is not a subtype of type 'text'"_s},
        {list({integer(2)}), u"the stream is closed"_s},
        {list({integer(7)}), u"Unsupported message, action=7 raw=[7]"_s},
        {list({text("x"), integer(1)}), u"Unsupported message, action=x raw=[x, 1]"_s},
        {text("not a list"), u"type 'text' is not a subtype of type 'list'"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toText().toStdString());
        QString got;
        try {
            // The prefix keeps a decoded value apart from an error that might have the same text.
            got = u"value: "_s + messageSuccessValue(c.message).toText();
        } catch (const CoreCallError &error) {
            got = error.toString();
        } catch (const std::exception &error) {
            got = QString::fromUtf8(error.what());
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(CoreCallErrorText, NamesCodeMessageAndDetails)
{
    EXPECT_EQ(CoreCallError(u"E"_s, u"bad"_s).toString(), u"CoreCallError(E, bad, null)"_s);
    // The details keep their number kinds in the text: the integer prints as 1, the double as 2.0.
    EXPECT_EQ(
        CoreCallError(u"E"_s, u"bad"_s, WireValue(List {integer(1), WireValue(2.0)})).toString(),
        u"CoreCallError(E, bad, [1, 2.0])"_s);
    // The two factories differ in their details: an abort has some, while a plain executeSync
    // error has null.
    const CoreCallError abort = CoreCallError::executeSyncAbort(u"boom"_s);
    EXPECT_EQ(abort.code(), u"EXECUTE_SYNC_ABORT"_s);
    EXPECT_FALSE(abort.details().isNull()) << "an aborted call carries the stack trace";
    EXPECT_TRUE(CoreCallError::executeSync(u"no"_s).details().isNull());
}
