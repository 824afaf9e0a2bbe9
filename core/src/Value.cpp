#include "Value.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "WireText.h"

namespace quorvane::core {

namespace {

void releaseExternal(intptr_t, void *peer)
{
    delete[] static_cast<uint8_t *>(peer);
}

CoreValue *newValue(int32_t kind)
{
    auto *value = new CoreValue;
    std::memset(value, 0, sizeof(CoreValue));
    value->kind = kind;
    return value;
}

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
    std::vector<uint8_t> data(v.size() * sizeof(int32_t));
    if (!v.empty())
        std::memcpy(data.data(), v.data(), data.size());
    return typed(Typed {CoreTypedData_Int32, std::move(data), false});
}

CoreValue *Value::toCore() const
{
    struct Visitor {
        CoreValue *operator()(const std::monostate &) const { return newValue(CoreValueKind_Null); }
        CoreValue *operator()(bool v) const
        {
            auto *value = newValue(CoreValueKind_Bool);
            value->value.as_bool = v;
            return value;
        }
        CoreValue *operator()(const Int &v) const
        {
            const bool fits = v.value >= std::numeric_limits<int32_t>::min()
                && v.value <= std::numeric_limits<int32_t>::max();
            if (fits && !v.wide) {
                auto *value = newValue(CoreValueKind_Int32);
                value->value.as_int32 = int32_t(v.value);
                return value;
            }
            auto *value = newValue(CoreValueKind_Int64);
            value->value.as_int64 = v.value;
            return value;
        }
        CoreValue *operator()(double v) const
        {
            auto *value = newValue(CoreValueKind_Double);
            value->value.as_double = v;
            return value;
        }
        CoreValue *operator()(const std::string &v) const
        {
            // Texts leave the core as UTF-8, whatever a handler put in them.
            const std::string replaced = isValidUtf8(v) ? std::string() : validUtf8(v);
            const std::string &text = replaced.empty() ? v : replaced;
            auto *value = newValue(CoreValueKind_String);
            value->value.as_string = new char[text.size() + 1];
            std::memcpy(value->value.as_string, text.c_str(), text.size() + 1);
            return value;
        }
        CoreValue *operator()(const List &v) const
        {
            auto *value = newValue(CoreValueKind_Array);
            value->value.as_array.length = intptr_t(v.size());
            value->value.as_array.values = new CoreValue *[v.size() ? v.size() : 1];
            for (std::size_t i = 0; i < v.size(); ++i)
                value->value.as_array.values[i] = v[i].toCore();
            return value;
        }
        CoreValue *operator()(const Typed &v) const
        {
            auto *data = new uint8_t[v.data.size() ? v.data.size() : 1];
            if (!v.data.empty())
                std::memcpy(data, v.data.data(), v.data.size());
            const auto length = intptr_t(v.data.size() / std::size_t(elementSize(v.elementKind)));
            if (v.external) {
                auto *value = newValue(CoreValueKind_ExternalTypedData);
                auto &ext = value->value.as_external_typed_data;
                ext.type = v.elementKind;
                ext.length = length;
                ext.data = data;
                ext.peer = data;
                ext.callback = &releaseExternal;
                return value;
            }
            auto *value = newValue(CoreValueKind_TypedData);
            value->value.as_typed_data.type = v.elementKind;
            value->value.as_typed_data.length = length;
            value->value.as_typed_data.values = data;
            return value;
        }
        CoreValue *operator()(const Corrupt &v) const
        {
            if (!v.typed)
                return newValue(v.kind);
            auto *value = newValue(CoreValueKind_TypedData);
            value->value.as_typed_data.type = v.kind;
            value->value.as_typed_data.length = 0;
            value->value.as_typed_data.values = new uint8_t[1];
            return value;
        }
    };
    return std::visit(Visitor {}, m_storage);
}

void freeCoreValue(CoreValue *value, bool posted)
{
    if (!value)
        return;
    switch (value->kind) {
    case CoreValueKind_String:
        delete[] value->value.as_string;
        break;
    case CoreValueKind_Array:
        for (intptr_t i = 0; i < value->value.as_array.length; ++i)
            freeCoreValue(value->value.as_array.values[i], posted);
        delete[] value->value.as_array.values;
        break;
    case CoreValueKind_TypedData:
        delete[] value->value.as_typed_data.values;
        break;
    case CoreValueKind_ExternalTypedData:
        if (!posted)
            releaseExternal(0, value->value.as_external_typed_data.peer);
        break;
    default:
        break;
    }
    delete value;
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
        if (in.contains("$bytes"))
            return bytes(in["$bytes"].get<std::vector<uint8_t>>());
        if (in.contains("$i32"))
            return int32List(in["$i32"].get<std::vector<int32_t>>());
        if (in.contains("$i64"))
            return Value(Storage(Int {in["$i64"].get<int64_t>(), true}));
        if (in.contains("$external"))
            return typed(
                Typed {CoreTypedData_Uint8, in["$external"].get<std::vector<uint8_t>>(), true});
        if (in.contains("$typed")) {
            const auto &description = in["$typed"];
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
    return Value::list({Value::integer(0), std::move(value)});
}

Value failureMessage(std::string code, std::string message, Value details)
{
    return Value::list({Value::integer(1), Value::text(std::move(code)),
        Value::text(std::move(message)), std::move(details)});
}

Value closedMessage()
{
    return Value::list({Value::integer(2)});
}

} // namespace quorvane::core
