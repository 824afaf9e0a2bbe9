/// Writing JSON whose key order matters (what goes to the account server, the stored user, the
/// peer forms). Include it only where such JSON is built: it pulls in the JSON library.
#pragma once

#include <nlohmann/json.hpp>

#include <QJsonValue>
#include <QString>

/// The compact text of `json`.
QString orderedJsonText(const nlohmann::ordered_json &json);

/// A text as the JSON library holds it (UTF-8).
inline nlohmann::ordered_json jsonString(const QString &text)
{
    return text.toStdString();
}

/// A value read with Qt's JSON as an ordered value (objects keep Qt's sorted order, whole
/// numbers stay whole).
nlohmann::ordered_json toOrderedJson(const QJsonValue &value);
