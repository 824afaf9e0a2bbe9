#include "RecordFields.h"

#include <cmath>

#include <QJsonDocument>

namespace recordfields {

namespace {

/// The value of `key`, or none when it is missing or null.
std::optional<QJsonValue> present(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw JsonFormatError(std::string("\"") + key + "\" is not " + expected);
}

} // namespace

QString text(const QJsonObject &json, const char *key)
{
    return optionalText(json, key).value_or(QString());
}

std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const std::optional<QJsonValue> value = present(json, key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        wrongType(key, "a text");
    return value->toString();
}

void checkText(const QJsonObject &json, const char *key)
{
    (void)optionalText(json, key);
}

std::optional<qint64> integer(const QJsonObject &json, const char *key)
{
    const std::optional<QJsonValue> value = present(json, key);
    if (!value)
        return std::nullopt;
    // Beyond 2^53 a JSON number is no longer a whole number one can trust.
    constexpr double kLimit = 9007199254740992.0;
    const double number = value->toDouble();
    if (!value->isDouble() || std::floor(number) != number || std::abs(number) > kLimit)
        wrongType(key, "an integer");
    return qint64(number);
}

QJsonArray list(const QJsonObject &json, const char *key)
{
    const std::optional<QJsonValue> value = present(json, key);
    if (!value)
        return {};
    if (!value->isArray())
        wrongType(key, "a list");
    return value->toArray();
}

std::optional<bool> boolean(const QJsonObject &json, const char *key)
{
    const std::optional<QJsonValue> value = present(json, key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        wrongType(key, "a boolean");
    return value->toBool();
}

QString anyText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // A document holds no bare value: write it inside a list and take the list's brackets off.
    const QByteArray listed = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(listed.mid(1, listed.size() - 2));
}

} // namespace recordfields
