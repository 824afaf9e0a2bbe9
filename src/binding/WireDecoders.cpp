/*
 * Turns decoded wire values into the types the facade returns, and unwraps the message around an
 * answer. Each decoder checks the value's type first and throws instead of converting, so a
 * mismatch with the core shows up at once. The optional decoders map null to nullopt and pass
 * anything else to the plain decoder or its own check. Composite values are lists read by
 * position, so the field order here must match the core's.
 */
#include "WireDecoders.h"

#include <cstring>
#include <limits>

#include "QuorvaneAbi.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

namespace {

QString typeName(const WireValue &value)
{
    switch (value.type()) {
    case WireValue::Type::Null:
        return u"null"_s;
    case WireValue::Type::Bool:
        return u"bool"_s;
    case WireValue::Type::Int:
        return u"int"_s;
    case WireValue::Type::Double:
        return u"double"_s;
    case WireValue::Type::Text:
        return u"text"_s;
    case WireValue::Type::List:
        return u"list"_s;
    case WireValue::Type::TypedList:
        return u"typed list of kind %1"_s.arg(value.asTypedList()->elementKind);
    }
    return {};
}

[[noreturn]] void typeError(const WireValue &value, const QString &expected)
{
    throw CoreTypeError(
        u"type '"_s + typeName(value) + u"' is not a subtype of type '"_s + expected + u"'"_s);
}

// Takes the pointer from an as...() accessor, where null means the value has another type. An
// integer given to wire2api_String ends as "type 'int' is not a subtype of type 'text'".
template <class T>
const T &require(const T *payload, const WireValue &value, const QString &expected)
{
    if (!payload)
        typeError(value, expected);
    return *payload;
}

const WireValue::List &requireList(const WireValue &value, const QString &expected = u"list"_s)
{
    return require(value.asList(), value, expected);
}

qint64 requireInt(const WireValue &value)
{
    return require(value.asInt(), value, u"int"_s);
}

QByteArray requireBytes(const WireValue &value)
{
    const auto *list = value.asTypedList();
    // Typed lists of other kinds are refused too, although their storage is also a byte array; the
    // error then names the kind found.
    if (!list || list->elementKind != CoreTypedData_Uint8)
        typeError(value, u"byte list"_s);
    return list->data;
}

} // namespace

QString wire2api_String(const WireValue &value)
{
    return require(value.asText(), value, u"text"_s);
}

std::optional<QString> wire2api_opt_String(const WireValue &value)
{
    // Only null becomes nullopt; an empty text remains a value.
    if (value.isNull())
        return std::nullopt;
    return wire2api_String(value);
}

bool wire2api_bool(const WireValue &value)
{
    return require(value.asBool(), value, u"bool"_s);
}

double wire2api_f64(const WireValue &value)
{
    return require(value.asDouble(), value, u"double"_s);
}

qint32 wire2api_i32(const WireValue &value)
{
    const qint64 number = requireInt(value);
    // Checked before the cast, which would wrap: 2147483648 would turn into -2147483648.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw CoreTypeError(u"integer %1 does not fit a 32-bit integer"_s.arg(number));
    return qint32(number);
}

qint64 wire2api_i64(const WireValue &value)
{
    return requireInt(value);
}

quint64 wire2api_usize(const WireValue &value)
{
    const qint64 number = requireInt(value);
    // Without this check -1 would become 18446744073709551615. Sizes above 2^63 - 1 cannot be
    // expressed in the signed input.
    if (number < 0)
        throw CoreTypeError(u"integer %1 is not a size"_s.arg(number));
    return quint64(number);
}

QStringList wire2api_StringList(const WireValue &value)
{
    QStringList texts;
    // One element that is not text makes the whole decode throw; no partial list is returned.
    for (const WireValue &element : requireList(value, u"list of texts"_s))
        texts.append(wire2api_String(element));
    return texts;
}

std::optional<qint32> wire2api_opt_box_autoadd_i32(const WireValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return wire2api_i32(value);
}

std::optional<bool> wire2api_opt_box_autoadd_bool(const WireValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return wire2api_bool(value);
}

std::optional<QList<qint32>> wire2api_opt_int_32_list(const WireValue &value)
{
    if (value.isNull())
        return std::nullopt;
    const auto *list = value.asTypedList();
    if (!list || list->elementKind != CoreTypedData_Int32)
        typeError(value, u"32-bit integer list"_s);
    // Sized by element count, while the copy below counts bytes: 3 numbers take 12 bytes. Copying
    // avoids reading the byte array through an integer pointer.
    QList<qint32> numbers(list->count());
    // NB: an empty list has no storage to copy from (memcpy from null is undefined).
    if (!numbers.isEmpty())
        std::memcpy(numbers.data(), list->data.constData(), std::size_t(numbers.size()) * 4);
    return numbers;
}

// Accepts a value of any type, since the operation has no result to decode.
void wire2api_unit(const WireValue &)
{
}

QByteArray wire2api_uint_8_list(const WireValue &value)
{
    return requireBytes(value);
}

EventToUI wire2api_event_to_ui(const WireValue &value)
{
    const auto &fields = requireList(value);
    // Bounds-checked access, so an event that is too short throws with the missing index. Surplus
    // fields are ignored.
    auto field = [&](std::size_t index) -> const WireValue & {
        if (index >= fields.size())
            throw CoreTypeError(u"EventToUI has no field %1"_s.arg(index));
        return fields[index];
    };
    // A missing or non-integer tag leaves this null, which skips every case and reaches the final
    // throw, as an unknown tag does.
    const qint64 *tag = fields.empty() ? nullptr : fields[0].asInt();
    if (tag && *tag == CoreSessionEvent_Event)
        return EventToUI::Event {wire2api_String(field(1))};
    if (tag && *tag == CoreSessionEvent_Rgba)
        return EventToUI::Rgba {requireInt(field(1))};
    if (tag && *tag == CoreSessionEvent_Texture)
        return EventToUI::Texture {requireInt(field(1)), wire2api_bool(field(2))};
    if (tag && *tag == CoreSessionEvent_Cursor) {
        return EventToUI::Cursor {wire2api_String(field(1)), requireInt(field(2)),
            requireInt(field(3)), requireInt(field(4)), requireInt(field(5)),
            requireBytes(field(6))};
    }
    throw CoreError(u"unreachable"_s);
}

CursorShape wire2api_cursor_shape(const WireValue &value)
{
    const auto &fields = requireList(value);
    // Guards the unchecked indexing below. Unlike the event decoder, this one also refuses surplus
    // fields.
    if (fields.size() != 5) {
        throw CoreError(
            u"unexpected arr length: expect 5 but see "_s + QString::number(fields.size()));
    }
    return CursorShape {requireInt(fields[0]), requireInt(fields[1]), requireInt(fields[2]),
        requireInt(fields[3]), requireBytes(fields[4])};
}

std::optional<CursorShape> wire2api_opt_box_autoadd_cursor_shape(const WireValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return wire2api_cursor_shape(value);
}

// Returns the value inside a success message and throws for every other message. The result is a
// reference into the message, so it must not be used after the message is gone.
const WireValue &messageSuccessValue(const WireValue &message)
{
    const auto &parts = requireList(message);
    const qint64 *action = parts.empty() ? nullptr : parts[0].asInt();
    auto part = [&](std::size_t index) -> const WireValue & {
        // Static because the lambda returns a reference, which would dangle if it named a local of
        // the lambda.
        static const WireValue absent;
        return index < parts.size() ? parts[index] : absent;
    };
    if (action && *action == CoreMessage_Success) {
        // A list holding only the success tag is an error; an operation without a result still
        // needs a value in second place.
        if (parts.size() < 2)
            throw CoreTypeError(u"a success message carries no value"_s);
        return parts[1];
    }
    // Parts 1 and 2 must be text, otherwise their decoder throws CoreTypeError in place of the
    // call error. Part 3 may be absent and is then passed as a default WireValue.
    if (action && *action == CoreMessage_Failure)
        throw CoreCallError(wire2api_String(part(1)), wire2api_String(part(2)), part(3));
    if (action && *action == CoreMessage_StreamClosed)
        throw CoreStreamClosed();
    throw CoreError(
        u"Unsupported message, action="_s + part(0).toText() + u" raw="_s + message.toText());
}
