/*
 * Builds values, reads and writes their JSON form, and turns a value tree into CoreValue records
 * inside one block. The same visitor runs twice for that: first without a block to count the
 * bytes, then with one to write them, so both passes must take the same pieces in the same order.
 * Elements of external lists are separate heap arrays, and are released apart from the block.
 */
#include "Value.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "WireText.h"

namespace quorvane::core {

namespace {

// Must match the new uint8_t[] in layOut, whose array is both the data and the peer.
void releaseExternal(intptr_t, void *peer)
{
    delete[] static_cast<uint8_t *>(peer);
}

// The result is at least 1, because layOut divides by it.
int elementSize(int32_t kind)
{
    const int size = coreTypedElementSize(kind);
    return size > 0 ? size : 1; // a corrupt kind made for tests holds bytes
}

} // namespace

Value Value::bytes(std::vector<uint8_t> v)
{
    return typed(Typed {CoreTypedData_Uint8, std::move(v), false});
}

Value Value::int32List(const std::vector<int32_t> &v)
{
    // The elements are kept as raw bytes in the machine's own order: three numbers make 12 bytes.
    std::vector<uint8_t> data(v.size() * sizeof(int32_t));
    if (!v.empty())
        std::memcpy(data.data(), v.data(), data.size());
    return typed(Typed {CoreTypedData_Int32, std::move(data), false});
}

/// Lays a value tree out in one block: the root record first, then the other records, pointer
/// arrays, texts and typed elements, each aligned for its type. Only the elements of kind-8
/// lists live apart, as the receiver releases them on its own. Without a block it only counts
/// the bytes.
class CoreLayout
{
public:
    // A block must be aligned for std::max_align_t, as take() aligns offsets from its start and
    // not addresses.
    explicit CoreLayout(std::byte *block)
        : m_block(block)
    {
    }

    bool writes() const { return m_block != nullptr; }
    std::size_t used() const { return m_used; }

    template <class T> T *take(std::size_t count = 1)
    {
        // Rounds the offset up to the type's alignment: 13 becomes 16 for an alignment of 8. The
        // padding is counted in both passes.
        m_used = (m_used + alignof(T) - 1) / alignof(T) * alignof(T);
        T *taken = m_block ? reinterpret_cast<T *>(m_block + m_used) : nullptr;
        m_used += sizeof(T) * count;
        return taken;
    }
    /// The text as valid UTF-8 with its terminating null, written without allocating.
    char *text(std::string_view bytes)
    {
        if (!m_block) {
            // Measures the repaired text, which can be longer than the input: a stray byte becomes
            // the three bytes of U+FFFD.
            m_used += validUtf8Size(bytes) + 1;
            return nullptr;
        }
        char *start = reinterpret_cast<char *>(m_block + m_used);
        char *end = writeValidUtf8(bytes, start);
        *end = '\0';
        m_used += std::size_t(end - start) + 1;
        return start;
    }
    CoreValue *record(int32_t kind)
    {
        auto *value = take<CoreValue>();
        if (value) {
            // Zeroing also covers a Corrupt record that carries a known kind: as an array it has
            // length 0, and as an external list its peer is null, which delete[] ignores.
            std::memset(static_cast<void *>(value), 0, sizeof(CoreValue));
            value->kind = kind;
        }
        return value;
    }

private:
    std::byte *m_block;
    std::size_t m_used = 0;
};

namespace {

constexpr std::align_val_t kBlockAlignment {alignof(std::max_align_t)};

std::size_t blockSize(const Value &value)
{
    CoreLayout counting(nullptr);
    value.layOut(counting);
    return counting.used();
}

} // namespace

// Returns this value's record, or null when only counting. Each visitor case takes its record
// before any data or children, so the root lands at offset 0 of a fresh layout.
CoreValue *Value::layOut(CoreLayout &layout) const
{
    struct Visitor {
        CoreLayout &layout;

        CoreValue *operator()(const std::monostate &) const
        {
            return layout.record(CoreValueKind_Null);
        }
        CoreValue *operator()(bool v) const
        {
            auto *value = layout.record(CoreValueKind_Bool);
            if (value)
                value->value.as_bool = v;
            return value;
        }
        CoreValue *operator()(const Int &v) const
        {
            // 2147483647 goes out as a 32-bit record and 2147483648 as a 64-bit one; the wide flag
            // forces 64 bits for either.
            const bool fits = v.value >= std::numeric_limits<int32_t>::min()
                && v.value <= std::numeric_limits<int32_t>::max();
            auto *value
                = layout.record(fits && !v.wide ? CoreValueKind_Int32 : CoreValueKind_Int64);
            if (value && value->kind == CoreValueKind_Int32)
                value->value.as_int32 = int32_t(v.value);
            else if (value)
                value->value.as_int64 = v.value;
            return value;
        }
        CoreValue *operator()(double v) const
        {
            auto *value = layout.record(CoreValueKind_Double);
            if (value)
                value->value.as_double = v;
            return value;
        }
        CoreValue *operator()(const std::string &v) const
        {
            // Texts leave the core as UTF-8, whatever a handler put in them.
            auto *value = layout.record(CoreValueKind_String);
            // Called even without a record, since the counting pass needs the text's bytes too.
            char *text = layout.text(v);
            if (value)
                value->value.as_string = text;
            return value;
        }
        CoreValue *operator()(const List &v) const
        {
            auto *value = layout.record(CoreValueKind_Array);
            // The pointer array is reserved whole before any item, so it stays contiguous while
            // the items add their own records behind it.
            CoreValue **items = layout.take<CoreValue *>(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                // Has to run in the counting pass as well, where items is null and only the store
                // is skipped.
                CoreValue *item = v[i].layOut(layout);
                if (items)
                    items[i] = item;
            }
            if (value) {
                value->value.as_array.length = intptr_t(v.size());
                value->value.as_array.values = items;
            }
            return value;
        }
        CoreValue *operator()(const Typed &v) const
        {
            // Counts elements, not bytes: 12 bytes of 4-byte elements give 3.
            const auto length = intptr_t(v.data.size() / std::size_t(elementSize(v.elementKind)));
            if (v.external) {
                auto *value = layout.record(CoreValueKind_ExternalTypedData);
                if (value) {
                    // Allocated only when writing, so a counting pass leaves nothing to release.
                    // An empty list still gets one byte to point at.
                    auto *data = new uint8_t[v.data.size() ? v.data.size() : 1];
                    if (!v.data.empty())
                        std::memcpy(data, v.data.data(), v.data.size());
                    auto &ext = value->value.as_external_typed_data;
                    ext.type = v.elementKind;
                    ext.length = length;
                    ext.data = data;
                    ext.peer = data;
                    ext.callback = &releaseExternal;
                }
                return value;
            }
            auto *value = layout.record(CoreValueKind_TypedData);
            // Taken in units of std::max_align_t so that elements of any kind are aligned. The
            // size rounds up: with 32-byte units, 40 bytes take two.
            auto *data = layout.take<std::max_align_t>(
                (v.data.size() + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
            if (value) {
                if (!v.data.empty())
                    std::memcpy(data, v.data.data(), v.data.size());
                value->value.as_typed_data.type = v.elementKind;
                value->value.as_typed_data.length = length;
                value->value.as_typed_data.values = reinterpret_cast<uint8_t *>(data);
            }
            return value;
        }
        CoreValue *operator()(const Corrupt &v) const
        {
            if (!v.typed)
                return layout.record(v.kind);
            auto *value = layout.record(CoreValueKind_TypedData);
            // One byte gives the empty list an address inside the block.
            auto *data = layout.take<uint8_t>();
            if (value) {
                value->value.as_typed_data.type = v.kind;
                value->value.as_typed_data.length = 0;
                value->value.as_typed_data.values = data;
            }
            return value;
        }
    };
    return std::visit(Visitor {layout}, m_storage);
}

CoreValue *Value::toCore() const
{
    // Allocated with an explicit alignment, so it must be freed with the same one, as
    // freeCoreValue does.
    auto *block = static_cast<std::byte *>(::operator new(blockSize(*this), kBlockAlignment));
    CoreLayout layout(block);
    return layOut(layout); // the root comes first, at the block's start
}

CoreValue *Value::toCore(std::span<std::max_align_t> room) const
{
    // Checked before anything is written, so a null result leaves the room untouched and no
    // external arrays behind.
    if (blockSize(*this) > room.size_bytes())
        return nullptr;
    CoreLayout layout(reinterpret_cast<std::byte *>(room.data()));
    return layOut(layout);
}

// Walks nested arrays and frees only the external elements; the records stay readable. The peers
// are not cleared, so a second run on the same tree would free them twice.
void releaseCoreExternals(CoreValue *value)
{
    if (!value)
        return;
    if (value->kind == CoreValueKind_Array) {
        for (intptr_t i = 0; i < value->value.as_array.length; ++i)
            releaseCoreExternals(value->value.as_array.values[i]);
    } else if (value->kind == CoreValueKind_ExternalTypedData) {
        releaseExternal(0, value->value.as_external_typed_data.peer);
    }
}

// Takes the root only: items and texts lie inside its allocation, so one delete frees them all.
void freeCoreValue(CoreValue *value, bool posted)
{
    if (!value)
        return;
    // Must come before the delete, because the walk reads the records in the block.
    if (!posted)
        releaseCoreExternals(value);
    ::operator delete(static_cast<void *>(value), kBlockAlignment);
}

Value Value::fromJson(const nlohmann::json &in)
{
    using Json = nlohmann::json;
    switch (in.type()) {
    case Json::value_t::null:
        return null();
    case Json::value_t::boolean:
        return boolean(in.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return integer(in.get<int64_t>());
    case Json::value_t::number_float:
        return real(in.get<double>());
    case Json::value_t::string:
        return text(in.get<std::string>());
    case Json::value_t::array: {
        List items;
        for (const auto &item : in)
            items.push_back(fromJson(item));
        return list(std::move(items));
    }
    case Json::value_t::object:
        // The keys are tried in this order and the first one found decides; other keys beside it
        // are ignored.
        if (in.contains("$bytes"))
            return bytes(in["$bytes"].get<std::vector<uint8_t>>());
        if (in.contains("$i32"))
            return int32List(in["$i32"].get<std::vector<int32_t>>());
        // Marked wide, so {"$i64": 5} stays a 64-bit record although 5 fits in 32.
        if (in.contains("$i64"))
            return Value(Storage(Int {in["$i64"].get<int64_t>(), true}));
        if (in.contains("$external"))
            return typed(
                Typed {CoreTypedData_Uint8, in["$external"].get<std::vector<uint8_t>>(), true});
        if (in.contains("$typed")) {
            const auto &description = in["$typed"];
            // at() throws when "kind" or "data" is missing.
            return typed(Typed {description.at("kind").get<int32_t>(),
                description.at("data").get<std::vector<uint8_t>>(), false});
        }
        if (in.contains("$kind"))
            return corrupt(Corrupt {in["$kind"].get<int32_t>(), false});
        if (in.contains("$typedKind"))
            return corrupt(Corrupt {in["$typedKind"].get<int32_t>(), true});
        throw std::invalid_argument("an object is not a value: " + in.dump());
    default:
        throw std::invalid_argument("not a value: " + in.dump());
    }
}

// Not a full inverse of fromJson: the wide and external flags are not written, so {"$i64": 5}
// comes back as 5 and an "$external" list as "$typed".
nlohmann::json Value::toJson() const
{
    struct Visitor {
        nlohmann::json operator()(const std::monostate &) const { return nullptr; }
        nlohmann::json operator()(bool v) const { return v; }
        nlohmann::json operator()(const Int &v) const { return v.value; }
        nlohmann::json operator()(double v) const { return v; }
        nlohmann::json operator()(const std::string &v) const { return v; }
        nlohmann::json operator()(const List &v) const
        {
            auto array = nlohmann::json::array();
            for (const auto &item : v)
                array.push_back(item.toJson());
            return array;
        }
        nlohmann::json operator()(const Typed &v) const
        {
            return {{"$typed", {{"kind", v.elementKind}, {"data", v.data}}}};
        }
        nlohmann::json operator()(const Corrupt &v) const
        {
            return {{v.typed ? "$typedKind" : "$kind", v.kind}};
        }
    };
    return std::visit(Visitor {}, m_storage);
}

Value successMessage(Value value)
{
    return Value::list({Value::integer(CoreMessage_Success), std::move(value)});
}

Value failureMessage(std::string code, std::string message, Value details)
{
    return Value::list({Value::integer(CoreMessage_Failure), Value::text(std::move(code)),
        Value::text(std::move(message)), std::move(details)});
}

Value closedMessage()
{
    // The code sits in a list even when alone, so it is item 0 in all three message shapes.
    return Value::list({Value::integer(CoreMessage_StreamClosed)});
}

} // namespace quorvane::core
