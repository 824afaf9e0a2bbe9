/// A value received from the core, owned by the application: nothing, a bool, an integer, a
/// double, a text, a list of values or a typed list. Made from a `CoreValue` by the readers of
/// CoreValueReader.h; immutable and cheap to copy.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

class WireValue
{
public:
    using List = std::vector<WireValue>;

    /// A typed list: the element kind of the core ABI and the elements' bytes.
    struct TypedList {
        std::int32_t elementKind = 0;
        QByteArray data;

        qsizetype count() const;
        bool operator==(const TypedList &) const = default;
    };

    enum class Type { Null, Bool, Int, Double, Text, List, TypedList };

    WireValue() = default;
    explicit WireValue(bool value)
        : m_value(value)
    {
    }
    explicit WireValue(qint64 value)
        : m_value(value)
    {
    }
    explicit WireValue(int value)
        : m_value(qint64(value))
    {
    }
    explicit WireValue(double value)
        : m_value(value)
    {
    }
    explicit WireValue(QString value)
        : m_value(std::move(value))
    {
    }
    explicit WireValue(List value)
        : m_value(std::move(value))
    {
    }
    explicit WireValue(TypedList value)
        : m_value(std::move(value))
    {
    }

    static WireValue bytes(QByteArray data);
    static WireValue int32List(const std::vector<std::int32_t> &values);

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    /// The payload when the value has that type, else null.
    const bool *asBool() const { return std::get_if<bool>(&m_value); }
    const qint64 *asInt() const { return std::get_if<qint64>(&m_value); }
    const double *asDouble() const { return std::get_if<double>(&m_value); }
    const QString *asText() const { return std::get_if<QString>(&m_value); }
    const List *asList() const { return std::get_if<List>(&m_value); }
    const TypedList *asTypedList() const { return std::get_if<TypedList>(&m_value); }

    /// The text form used in error messages: null, true, 42, 1.5, the text itself, and lists as
    /// "[a, b]".
    QString toText() const;

    bool operator==(const WireValue &) const = default;

private:
    std::variant<std::monostate, bool, qint64, double, QString, List, TypedList> m_value;
};

/// Byte size of one element of a typed list kind, or 0 for an unknown kind.
int typedElementSize(std::int32_t elementKind);
