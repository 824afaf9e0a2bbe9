/// The stand-in core's own values: what handlers answer and what it posts. Converted to the
/// ABI's CoreValue records only at the boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "QuorvaneAbi.h"

namespace quorvane::core {

class CoreLayout;

class Value
{
public:
    struct Int {
        int64_t value = 0;
        bool wide = false; ///< post as a 64-bit record even when it fits 32 bits
        bool operator==(const Int &) const = default;
    };
    struct Typed {
        int32_t elementKind = CoreTypedData_Uint8;
        std::vector<uint8_t> data; ///< the elements' bytes
        bool external = false; ///< post as a kind-8 list the receiver releases
        bool operator==(const Typed &) const = default;
    };
    /// A record of an unknown kind, or a typed list of an unknown element kind; for tests of
    /// the application's handling of corrupt values.
    struct Corrupt {
        int32_t kind = 99;
        bool typed = false;
        bool operator==(const Corrupt &) const = default;
    };
    using List = std::vector<Value>;

    Value() = default;

    static Value null() { return Value(); }
    static Value boolean(bool v) { return Value(Storage(v)); }
    static Value integer(int64_t v) { return Value(Storage(Int {v})); }
    static Value real(double v) { return Value(Storage(v)); }
    static Value text(std::string v) { return Value(Storage(std::move(v))); }
    static Value list(List v) { return Value(Storage(std::move(v))); }
    static Value bytes(std::vector<uint8_t> v);
    static Value int32List(const std::vector<int32_t> &v);
    static Value typed(Typed v) { return Value(Storage(std::move(v))); }
    static Value corrupt(Corrupt v) { return Value(Storage(v)); }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_storage); }
    const std::string *asText() const { return std::get_if<std::string>(&m_storage); }
    const List *asList() const { return std::get_if<List>(&m_storage); }

    /// A fresh CoreValue tree (for a synchronous return or a post), in one allocation; free it
    /// with freeCoreValue.
    CoreValue *toCore() const;
    /// The same tree written into `room`, or null when it does not fit there. Nothing to free
    /// but the elements of kind-8 lists that no receiver took (releaseCoreExternals).
    CoreValue *toCore(std::span<std::max_align_t> room) const;
    /// Lays the tree out, or only counts its bytes when `layout` has no block.
    CoreValue *layOut(CoreLayout &layout) const;

    /// Script form: plain JSON, with {"$bytes": […]}, {"$i32": […]}, {"$i64": n},
    /// {"$typed": {"kind": k, "data": […]}}, {"$external": […]}, {"$kind": n} and
    /// {"$typedKind": n} for the values JSON has no word for.
    static Value fromJson(const nlohmann::json &json);
    nlohmann::json toJson() const;

    bool operator==(const Value &) const = default;

private:
    using Storage
        = std::variant<std::monostate, bool, Int, double, std::string, List, Typed, Corrupt>;
    explicit Value(Storage storage)
        : m_storage(std::move(storage))
    {
    }
    Storage m_storage;
};

/// Frees a tree made by Value::toCore. `posted` says whether it was handed to a receiver that
/// accepted it: then the elements of kind-8 lists are the receiver's to release.
void freeCoreValue(CoreValue *value, bool posted);
/// Releases the elements of the tree's kind-8 lists, which no receiver took.
void releaseCoreExternals(CoreValue *value);

/// Message shapes of the call protocol.
Value successMessage(Value value); // [0, value]
Value failureMessage(
    std::string code, std::string message, Value details); // [1, code, message, details]
Value closedMessage(); // [2]

} // namespace quorvane::core
