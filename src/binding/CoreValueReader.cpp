#include "CoreValueReader.h"

#include <cstring>

#include "QuorvaneAbi.h"
#include "binding/CoreErrors.h"

using namespace Qt::StringLiterals;

namespace {

class Reader
{
public:
    explicit Reader(ExternalDataPolicy policy)
        : m_policy(policy)
    {
    }

    WireValue read(const CoreValue *value, int depth)
    {
        if (!value)
            throw CoreError(u"Can't read a missing value"_s);
        if (depth > kMaxCoreValueDepth)
            throw CoreError(u"Can't read a value nested deeper than %1"_s.arg(kMaxCoreValueDepth));
        switch (value->kind) {
        case CoreValueKind_Null:
            return WireValue();
        case CoreValueKind_Bool: {
            // NB: the core may send any byte; only 0 is false. Reading a byte other than 0 or 1
            // through a C++ bool is undefined, so read the byte itself.
            unsigned char byte = 0;
            std::memcpy(&byte, &value->value, 1);
            return WireValue(byte != 0);
        }
        case CoreValueKind_Int32:
            return WireValue(qint64(value->value.as_int32));
        case CoreValueKind_Int64:
            return WireValue(qint64(value->value.as_int64));
        case CoreValueKind_Double:
            return WireValue(value->value.as_double);
        case CoreValueKind_String:
            if (!value->value.as_string)
                throw CoreError(u"Can't read a missing text"_s);
            return WireValue(QString::fromUtf8(value->value.as_string));
        case CoreValueKind_Array:
            return readArray(*value, depth);
        case CoreValueKind_TypedData: {
            const auto &typed = value->value.as_typed_data;
            return readTyped(typed.type, typed.length, typed.values);
        }
        case CoreValueKind_ExternalTypedData: {
            const auto &ext = value->value.as_external_typed_data;
            WireValue result = readTyped(ext.type, ext.length, ext.data);
            if (m_policy == ExternalDataPolicy::CopyAndRelease && ext.callback)
                ext.callback(ext.length, ext.peer);
            return result;
        }
        default:
            throw CoreError(u"Can't read invalid data type "_s + QString::number(value->kind));
        }
    }

private:
    WireValue readArray(const CoreValue &value, int depth)
    {
        const auto &array = value.value.as_array;
        if (array.length < 0 || (array.length > 0 && !array.values))
            throw CoreError(u"Can't read a list of length %1"_s.arg(array.length));
        WireValue::List list;
        list.reserve(std::size_t(array.length));
        for (intptr_t i = 0; i < array.length; ++i)
            list.push_back(read(array.values[i], depth + 1));
        return WireValue(std::move(list));
    }

    static WireValue readTyped(int32_t elementKind, intptr_t length, const uint8_t *elements)
    {
        const int size = typedElementSize(elementKind);
        if (size == 0)
            throw CoreError(
                u"Can't read invalid typed data type "_s + QString::number(elementKind));
        if (length < 0 || (length > 0 && !elements) || length > INT32_MAX / size)
            throw CoreError(u"Can't read a typed list of length %1"_s.arg(length));
        QByteArray data(reinterpret_cast<const char *>(elements), qsizetype(length) * size);
        return WireValue(WireValue::TypedList {elementKind, std::move(data)});
    }

    ExternalDataPolicy m_policy;
};

} // namespace

WireValue readCoreValue(const CoreValue *value, ExternalDataPolicy policy)
{
    return Reader(policy).read(value, 0);
}
