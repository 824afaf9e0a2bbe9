/// Reading one field of an account record by the shared rules: a text is empty when its key is
/// missing or null, and a value of another JSON type throws JsonFormatError naming the key.
/// Used by the record readers only.
#pragma once

#include <optional>
#include <stdexcept>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

/// A value of the wrong JSON type in a record.
class JsonFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace recordfields {

/// The text of `key`; empty when missing or null.
QString text(const QJsonObject &json, const char *key);
/// The text of `key`; none when missing or null.
std::optional<QString> optionalText(const QJsonObject &json, const char *key);
/// Checks that `key` is a text or absent, and drops it.
void checkText(const QJsonObject &json, const char *key);
/// The whole number of `key`; none when missing or null.
std::optional<qint64> integer(const QJsonObject &json, const char *key);
/// The list of `key`; empty when missing or null.
QJsonArray list(const QJsonObject &json, const char *key);
/// The truth value of `key`; none when missing or null.
std::optional<bool> boolean(const QJsonObject &json, const char *key);

/// Any JSON value as text: a text as it is, anything else in its compact JSON form.
QString anyText(const QJsonValue &value);

} // namespace recordfields
