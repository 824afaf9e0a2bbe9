/// Hand-made CoreValue trees for tests of the binding's readers, without the core.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "QuorvaneAbi.h"

namespace corevalues {

/// Owns every record and buffer it hands out, freeing them with itself.
class Arena
{
public:
    // Allocates each record on its own, so the returned pointer stays valid while more records are
    // added, until the arena is destroyed.
    CoreValue *make(int32_t kind)
    {
        auto value = std::make_unique<CoreValue>();
        // Fields that a caller doesn't set read as zero or null. Tests use this to build records
        // with no text or no storage, and the kind has to be written afterwards.
        std::memset(value.get(), 0, sizeof(CoreValue));
        value->kind = kind;
        m_values.push_back(std::move(value));
        return m_values.back().get();
    }
    CoreValue *null() { return make(CoreValueKind_Null); }
    CoreValue *boolean(bool v)
    {
        auto *value = make(CoreValueKind_Bool);
        value->value.as_bool = v;
        return value;
    }
    CoreValue *int32(int32_t v)
    {
        auto *value = make(CoreValueKind_Int32);
        value->value.as_int32 = v;
        return value;
    }
    CoreValue *int64(int64_t v)
    {
        auto *value = make(CoreValueKind_Int64);
        value->value.as_int64 = v;
        return value;
    }
    CoreValue *real(double v)
    {
        auto *value = make(CoreValueKind_Double);
        value->value.as_double = v;
        return value;
    }
    CoreValue *text(const std::string &v)
    {
        auto *value = make(CoreValueKind_String);
        // Copies the terminating zero too: "abc" takes 4 bytes.
        value->value.as_string = keep(v.c_str(), v.size() + 1);
        return value;
    }
    CoreValue *list(std::initializer_list<CoreValue *> items)
    {
        return list(std::vector<CoreValue *>(items));
    }
    // Keeps the array of pointers but not copies of the items, so one record may sit in several
    // lists and must outlive them.
    CoreValue *list(std::vector<CoreValue *> items)
    {
        auto *value = make(CoreValueKind_Array);
        auto &pointers = m_pointerArrays.emplace_back(std::move(items));
        // Size and address come from the stored vector, since `items` has been moved from. When
        // m_pointerArrays grows, the inner vectors are moved and their element addresses stay the
        // same.
        value->value.as_array.length = intptr_t(pointers.size());
        value->value.as_array.values = pointers.data();
        return value;
    }
    // `bytes` is the size to copy and `count` the number of elements: three int32 values are 12
    // and 3. They aren't checked against each other or against the element kind.
    CoreValue *typed(int32_t elementKind, const void *data, std::size_t bytes, intptr_t count)
    {
        auto *value = make(CoreValueKind_TypedData);
        value->value.as_typed_data.type = elementKind;
        value->value.as_typed_data.length = count;
        value->value.as_typed_data.values = reinterpret_cast<uint8_t *>(keep(data, bytes));
        return value;
    }
    CoreValue *bytes(std::vector<uint8_t> v)
    {
        return typed(CoreTypedData_Uint8, v.data(), v.size(), intptr_t(v.size()));
    }
    // The arena stores `release` and `peer` without ever calling the callback. It still owns the
    // bytes, so a callback given here must not free them.
    CoreValue *external(std::vector<uint8_t> v, CoreReleaseFn release, void *peer)
    {
        auto *value = make(CoreValueKind_ExternalTypedData);
        auto &ext = value->value.as_external_typed_data;
        ext.type = CoreTypedData_Uint8;
        ext.length = intptr_t(v.size());
        ext.data = reinterpret_cast<uint8_t *>(keep(v.data(), v.size()));
        ext.peer = peer;
        ext.callback = release;
        return value;
    }

private:
    char *keep(const void *data, std::size_t size)
    {
        // An empty buffer still gets one byte, so the returned pointer is never null. The copy is
        // skipped then, because `data` may be null.
        auto &buffer = m_buffers.emplace_back(size ? size : 1);
        if (size)
            std::memcpy(buffer.data(), data, size);
        return buffer.data();
    }

    // Held by pointer, because growing a vector of plain records would move them and break the
    // pointers already handed out.
    std::vector<std::unique_ptr<CoreValue>> m_values;
    std::vector<std::vector<CoreValue *>> m_pointerArrays;
    std::vector<std::vector<char>> m_buffers;
};

} // namespace corevalues
