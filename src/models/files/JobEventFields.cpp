#include "JobEventFields.h"

#include <limits>

#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace jobevent {

std::optional<QString> text(const QJsonObject &event, QLatin1StringView key)
{
    const QJsonValue value = event.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble() && value.toDouble() == double(value.toInteger()))
        return QString::number(value.toInteger());
    return std::nullopt;
}

std::optional<qint64> integer(const QJsonObject &event, QLatin1StringView key)
{
    bool ok = false;
    const qint64 number = text(event, key).value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<double> real(const QJsonObject &event, QLatin1StringView key)
{
    const QJsonValue value = event.value(key);
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && value.isString() ? std::optional(number) : std::nullopt;
}

std::optional<int> id(const QJsonObject &event)
{
    const std::optional<qint64> number = integer(event, "id"_L1);
    if (!number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

QString compact(const QJsonObject &event)
{
    return QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
}

} // namespace jobevent
