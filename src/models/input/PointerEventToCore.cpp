/*
 * Builds touch messages and turns them into JSON text. The factories fill in kind and type with
 * either one number or named fields, and the text step nests type and value under the outer object
 * before it appends the held modifiers.
 */
#include "PointerEventToCore.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

PointerEventToCore PointerEventToCore::scale(qint64 change)
{
    return {u"touch"_s, u"scale"_s, change};
}

PointerEventToCore PointerEventToCore::pan(const QString &type, qint64 x, qint64 y)
{
    return {u"touch"_s, type, Fields {{u"x"_s, x}, {u"y"_s, y}}};
}

QString PointerEventToCore::text(const HeldModifiers &held) const
{
    // The ordered form writes keys in the order they are set here; the plain json type would sort
    // them by name.
    nlohmann::ordered_json inner = nlohmann::ordered_json::object();
    inner["t"] = type.toStdString();
    if (const qint64 *number = std::get_if<qint64>(&value)) {
        inner["v"] = *number;
    } else {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for (const auto &[key, field] : std::get<Fields>(value))
            fields[key.toStdString()] = field;
        inner["v"] = std::move(fields);
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["k"] = kind.toStdString();
    object["v"] = std::move(inner);
    const std::pair<const char *, bool> keys[] = {
        {"ctrl", held.ctrl}, {"shift", held.shift}, {"alt", held.alt}, {"command", held.command}};
    for (const auto &[key, on] : keys) {
        if (on)
            object[key] = "true";
    }
    return QString::fromStdString(object.dump());
}
