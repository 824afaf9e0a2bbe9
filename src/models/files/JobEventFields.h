/// Reading the fields of the core's file and job events, whose values are texts (an integral
/// JSON number is taken as its decimal text too). Each read answers none for a missing key, a
/// value of another kind or a text that does not parse.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

namespace jobevent {

std::optional<QString> text(const QJsonObject &event, QLatin1StringView key);
std::optional<qint64> integer(const QJsonObject &event, QLatin1StringView key);
std::optional<double> real(const QJsonObject &event, QLatin1StringView key);
/// "id" as an int.
std::optional<int> id(const QJsonObject &event);
/// The event as one line of JSON, for the log.
QString compact(const QJsonObject &event);

} // namespace jobevent
