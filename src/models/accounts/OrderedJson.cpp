/*
 * Converts Qt JSON values into the library's ordered values by recursion through lists and
 * objects, and writes an ordered value out as compact text on a single line.
 */
#include "OrderedJson.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonObject>

QString orderedJsonText(const nlohmann::ordered_json &json)
{
    // Texts come from QString, so they are valid UTF-8; replace rather than throw regardless.
    return QString::fromStdString(
        json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

nlohmann::ordered_json toOrderedJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        constexpr double kWhole = 9007199254740992.0; // 2^53
        if (std::floor(number) == number && std::abs(number) <= kWhole)
            return qint64(number);
        return number;
    }
    case QJsonValue::String:
        return jsonString(value.toString());
    case QJsonValue::Array: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QJsonValue &element : value.toArray())
            list.push_back(toOrderedJson(element));
        return list;
    }
    case QJsonValue::Object: {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        const QJsonObject fields = value.toObject();
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            object[it.key().toStdString()] = toOrderedJson(it.value());
        return object;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and undefined both leave the switch here and become JSON null.
    return nullptr;
}
