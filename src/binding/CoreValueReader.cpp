/*
 * Turns core records into WireValues, either at once or through a byte copy that is read later.
 * walk checks a record and passes its parts to a sink: ValueSink builds the value, CopySink
 * appends tagged bytes to a buffer. readCopy parses those bytes without checking them again, so it
 * and CopySink must change together. A bad record makes readCoreValue throw, while append stores
 * the reason as a copy of its own, which throws when Cursor::next reaches it.
 */
#include "CoreValueReader.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

#include "QuorvaneAbi.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

namespace {

/// Walks a record, checking it, and hands each part to `sink`, which either builds a WireValue
/// or writes a copy. The one place that decides what a readable record is.
template <class Sink>
typename Sink::Result walk(
    const CoreValue *value, ExternalDataPolicy policy, Sink &sink, int depth = 0)
{
    if (!value)
        throw CoreError(u"Can't read a missing value"_s);
    // The root has depth 0, so a part at depth 64 is still read and one at 65 throws, which bounds
    // the recursion.
    if (depth > kMaxCoreValueDepth)
        throw CoreError(u"Can't read a value nested deeper than %1"_s.arg(kMaxCoreValueDepth));
    auto typed = [&sink](int32_t elementKind, intptr_t length, const uint8_t *elements) {
        const int size = typedElementSize(elementKind);
        // This must come before the length check, which divides by size.
        if (size == 0)
            throw CoreError(
                u"Can't read invalid typed data type "_s + QString::number(elementKind));
        // Dividing avoids an overflow in the product: with 8-byte elements the longest list is
        // 2147483647 / 8 = 268435455 elements. A null pointer is accepted when the length is 0.
        if (length < 0 || (length > 0 && !elements) || length > INT32_MAX / size)
            throw CoreError(u"Can't read a typed list of length %1"_s.arg(length));
        return sink.typed(elementKind, elements, std::size_t(length) * std::size_t(size));
    };
    switch (value->kind) {
    case CoreValueKind_Null:
        return sink.null();
    case CoreValueKind_Bool: {
        // NB: the core may send any byte; only 0 is false. Reading a byte other than 0 or 1
        // through a C++ bool is undefined, so read the byte itself.
        unsigned char byte = 0;
        std::memcpy(&byte, &value->value, 1);
        return sink.boolean(byte != 0);
    }
    case CoreValueKind_Int32:
        return sink.integer(value->value.as_int32);
    case CoreValueKind_Int64:
        return sink.integer(value->value.as_int64);
    case CoreValueKind_Double:
        return sink.real(value->value.as_double);
    case CoreValueKind_String:
        if (!value->value.as_string)
            throw CoreError(u"Can't read a missing text"_s);
        // The text ends at its first NUL byte, so the core has to terminate it.
        return sink.text(value->value.as_string, std::strlen(value->value.as_string));
    case CoreValueKind_Array: {
        const auto &array = value->value.as_array;
        if (array.length < 0 || (array.length > 0 && !array.values))
            throw CoreError(u"Can't read a list of length %1"_s.arg(array.length));
        // The sink calls this once per index, in rising order. Each child goes to the same sink,
        // which is how CopySink gets the items' bytes right behind the list's count.
        return sink.list(std::size_t(array.length),
            [&](std::size_t i) { return walk(array.values[i], policy, sink, depth + 1); });
    }
    case CoreValueKind_TypedData:
        return typed(value->value.as_typed_data.type, value->value.as_typed_data.length,
            value->value.as_typed_data.values);
    case CoreValueKind_ExternalTypedData: {
        const auto &ext = value->value.as_external_typed_data;
        // Once copied, a posted list goes back to the core; one that could not be read stays.
        struct ReleaseOnceCopied {
            decltype(ext) list; // a reference to the core's list
            bool release;
            int failuresBefore = std::uncaught_exceptions();
            ~ReleaseOnceCopied()
            {
                // The destructor runs after the sink has taken its copy. A count above the one
                // stored at construction means this read is being unwound, so the list is kept;
                // comparing with zero instead would go wrong if the read itself ran during another
                // unwinding.
                if (release && list.callback && std::uncaught_exceptions() == failuresBefore)
                    list.callback(list.length, list.peer);
            }
        } releaseOnceCopied {ext, policy == ExternalDataPolicy::CopyAndRelease};
        return typed(ext.type, ext.length, ext.data);
    }
    default:
        throw CoreError(u"Can't read invalid data type "_s + QString::number(value->kind));
    }
}

/// Builds the WireValue of a record.
struct ValueSink {
    using Result = WireValue;

    WireValue null() { return WireValue(); }
    WireValue boolean(bool value) { return WireValue(value); }
    WireValue integer(qint64 value) { return WireValue(value); }
    WireValue real(double value) { return WireValue(value); }
    WireValue text(const char *bytes, std::size_t size)
    {
        // Bytes that are not valid UTF-8 become replacement characters instead of an error.
        return WireValue(QString::fromUtf8(bytes, qsizetype(size)));
    }
    template <class Item> WireValue list(std::size_t count, Item &&item)
    {
        WireValue::List items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            items.push_back(item(i));
        return WireValue(std::move(items));
    }
    WireValue typed(int32_t elementKind, const uint8_t *elements, std::size_t size)
    {
        // This QByteArray constructor copies the bytes, so the value stays good after walk has
        // released the core's elements.
        return WireValue(WireValue::TypedList {
            elementKind, QByteArray(reinterpret_cast<const char *>(elements), qsizetype(size))});
    }
};

// The copy: a tag byte per part, then its payload in the machine's own byte order.
enum class Tag : uint8_t { Null, Bool, Integer, Real, Text, List, Typed, Unreadable };

/// Writes a record's copy.
class CopySink
{
public:
    using Result = void;

    explicit CopySink(std::vector<std::byte> &out)
        : m_out(out)
    {
    }

    void null() { put(Tag::Null); }
    void boolean(bool value) { put(Tag::Bool, uint8_t(value)); }
    void integer(qint64 value) { put(Tag::Integer, value); }
    void real(double value) { put(Tag::Real, value); }
    void text(const char *bytes, std::size_t size) { sized(Tag::Text, bytes, size); }
    template <class Item> void list(std::size_t count, Item &&item)
    {
        // A list of two integers takes 27 bytes: 1 for the tag and 8 for the count, then 1 + 8 for
        // each item.
        put(Tag::List, uint64_t(count));
        for (std::size_t i = 0; i < count; ++i)
            item(i);
    }
    void typed(int32_t elementKind, const uint8_t *elements, std::size_t size)
    {
        // The element kind sits between the tag and the length, so sized is called without a tag
        // here.
        put(Tag::Typed, elementKind);
        sized(std::nullopt, elements, size);
    }
    void unreadable(const QString &why)
    {
        const QByteArray text = why.toUtf8();
        sized(Tag::Unreadable, text.constData(), std::size_t(text.size()));
    }

private:
    void raw(const void *bytes, std::size_t size)
    {
        const auto *first = static_cast<const std::byte *>(bytes);
        // An empty typed list may arrive as a null pointer with size 0; adding 0 to it is allowed
        // and nothing is inserted.
        m_out.insert(m_out.end(), first, first + size);
    }
    void put(Tag tag) { raw(&tag, 1); }
    template <class T> void put(Tag tag, T payload)
    {
        put(tag);
        raw(&payload, sizeof payload);
    }
    void sized(std::optional<Tag> tag, const void *bytes, std::size_t size)
    {
        if (tag)
            put(*tag);
        const uint64_t length = size;
        raw(&length, sizeof length);
        raw(bytes, size);
    }

    std::vector<std::byte> &m_out;
};

template <class T> T take(const std::byte *&at)
{
    T value;
    // Payloads follow each other without padding, so the position may be unaligned for T, and
    // memcpy copes with that. T must be the very type CopySink put there, since nothing checks the
    // size left.
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

QByteArray takeSized(const std::byte *&at)
{
    const auto size = take<uint64_t>(at);
    // Copies the bytes, because the buffer may be cleared and filled again while the value lives
    // on.
    QByteArray bytes(reinterpret_cast<const char *>(at), qsizetype(size));
    at += size;
    return bytes;
}

/// Builds the WireValue of a copy; the copy was checked when it was made.
WireValue readCopy(const std::byte *&at)
{
    switch (take<Tag>(at)) {
    case Tag::Null:
        return WireValue();
    case Tag::Bool:
        return WireValue(take<uint8_t>(at) != 0);
    case Tag::Integer:
        return WireValue(take<qint64>(at));
    case Tag::Real:
        return WireValue(take<double>(at));
    case Tag::Text: {
        const auto size = take<uint64_t>(at);
        WireValue text(QString::fromUtf8(reinterpret_cast<const char *>(at), qsizetype(size)));
        at += size;
        return text;
    }
    case Tag::List: {
        const auto count = take<uint64_t>(at);
        WireValue::List items;
        items.reserve(count);
        for (uint64_t i = 0; i < count; ++i)
            items.push_back(readCopy(at));
        return WireValue(std::move(items));
    }
    case Tag::Typed: {
        const auto elementKind = take<int32_t>(at);
        return WireValue(WireValue::TypedList {elementKind, takeSized(at)});
    }
    case Tag::Unreadable:
        // takeSized moves the position past the text before the throw, so the next read starts at
        // the following copy.
        throw CoreError(QString::fromUtf8(takeSized(at)));
    }
    throw CoreError(u"a damaged copy of a posted record"_s); // never written
}

} // namespace

WireValue readCoreValue(const CoreValue *value, ExternalDataPolicy policy)
{
    ValueSink sink;
    return walk(value, policy, sink);
}

// Appending may move the buffer, so a cursor taken earlier must not be used afterwards; an offset
// from offsetOf stays good.
void CoreValueCopies::append(const CoreValue *value)
{
    const std::size_t before = m_bytes.size();
    CopySink sink(m_bytes);
    try {
        walk(value, ExternalDataPolicy::CopyAndRelease, sink);
    } catch (const std::exception &error) {
        // walk may have written part of a tree before it failed: a list of two whose second item
        // is bad has left 9 + 9 = 18 bytes if the first is an integer. Cutting back to the old
        // size keeps one whole copy per append.
        m_bytes.resize(before);
        sink.unreadable(QString::fromUtf8(error.what()));
    }
}

WireValue CoreValueCopies::Cursor::next()
{
    // Call this only while atEnd() is false, as readCopy takes a tag without looking at m_end.
    return readCopy(m_at);
}
