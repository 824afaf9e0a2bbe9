#include "JsonText.h"

#include <stdexcept>

#include <QJsonDocument>

QJsonObject jsonObjectFromText(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::invalid_argument(error.errorString().toStdString());
    if (!document.isObject())
        throw std::invalid_argument("not a JSON object");
    return document.object();
}
