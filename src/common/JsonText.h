/// Reading a stored or handed-over JSON text that must hold one object or one list.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

/// The object `text` holds; throws std::invalid_argument with the parser's message, or "not a
/// JSON object" for any other JSON value.
QJsonObject jsonObjectFromText(const QString &text);
/// The list `text` holds; throws std::invalid_argument as above, or "not a JSON list".
QJsonArray jsonArrayFromText(const QString &text);
