/*
 * Builds typed-list values from raw bytes and renders a value as text. The rendering switches on
 * the value's type, recursing into nested lists and decoding typed lists from their bytes by
 * element kind. Element sizes come from the core ABI's own function.
 */
#include "WireValue.h"

#include <cstring>

#include <QLocale>
#include <QStringList>

#include "QuorvaneAbi.h"

using namespace Qt::StringLiterals;

namespace {

// Bytes left over after the last whole element are ignored: 10 bytes of a 4-byte type give two
// elements.
template <class T> QString typedElementsText(const QByteArray &data)
{
    QStringList parts;
    const qsizetype count = data.size() / qsizetype(sizeof(T));
    parts.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        T element;
        // Copied out rather than read through a cast pointer, because the byte buffer need not be
        // aligned for T.
        std::memcpy(&element, data.constData() + i * qsizetype(sizeof(T)), sizeof(T));
        if constexpr (std::is_floating_point_v<T>)
            parts.append(QString::number(double(element)));
        else
            parts.append(QString::number(element));
    }
    return u"["_s + parts.join(u", "_s) + u"]"_s;
}

QString doubleText(double value)
{
    // The shortest form of 5.0 is "5", which becomes "5.0" below, while "1e+20", "nan" and "inf"
    // stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Keep integral doubles recognisable as doubles: 5 is an integer, 5.0 a double.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n')
        && !text.contains(u'i'))
        text += u".0"_s;
    return text;
}

} // namespace

qsizetype WireValue::TypedList::count() const
{
    // An unknown kind has size 0 and counts as empty, which also avoids a division by zero.
    const int size = typedElementSize(elementKind);
    return size > 0 ? data.size() / size : 0;
}

WireValue WireValue::bytes(QByteArray data)
{
    return WireValue(TypedList {CoreTypedData_Uint8, std::move(data)});
}

WireValue WireValue::int32List(const std::vector<std::int32_t> &values)
{
    // This constructor copies the bytes, so the result does not depend on the vector afterwards.
    QByteArray data(reinterpret_cast<const char *>(values.data()),
        qsizetype(values.size() * sizeof(std::int32_t)));
    return WireValue(TypedList {CoreTypedData_Int32, std::move(data)});
}

QString WireValue::toText() const
{
    // The enumerators follow the order of the variant's alternatives, so the accessor used in each
    // case is non-null and can be dereferenced.
    switch (type()) {
    case Type::Null:
        return u"null"_s;
    case Type::Bool:
        return *asBool() ? u"true"_s : u"false"_s;
    case Type::Int:
        return QString::number(*asInt());
    case Type::Double:
        return doubleText(*asDouble());
    case Type::Text:
        return *asText();
    case Type::List: {
        QStringList parts;
        for (const WireValue &element : *asList())
            parts.append(element.toText());
        return u"["_s + parts.join(u", "_s) + u"]"_s;
    }
    case Type::TypedList: {
        const TypedList &list = *asTypedList();
        switch (list.elementKind) {
        case CoreTypedData_Int8:
            return typedElementsText<std::int8_t>(list.data);
        case CoreTypedData_Int16:
            return typedElementsText<std::int16_t>(list.data);
        case CoreTypedData_Uint16:
            return typedElementsText<std::uint16_t>(list.data);
        case CoreTypedData_Int32:
            return typedElementsText<std::int32_t>(list.data);
        case CoreTypedData_Uint32:
            return typedElementsText<std::uint32_t>(list.data);
        case CoreTypedData_Int64:
            return typedElementsText<std::int64_t>(list.data);
        case CoreTypedData_Uint64:
            return typedElementsText<std::uint64_t>(list.data);
        case CoreTypedData_Float32:
            return typedElementsText<float>(list.data);
        case CoreTypedData_Float64:
            return typedElementsText<double>(list.data);
        // Takes Uint8 and any kind not listed above, reading the data as single unsigned bytes.
        default:
            return typedElementsText<std::uint8_t>(list.data);
        }
    }
    }
    return {};
}

int typedElementSize(std::int32_t elementKind)
{
    return coreTypedElementSize(elementKind);
}
