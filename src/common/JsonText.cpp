/*
 * Parses a text and unwraps the one kind of top-level value the caller asks for, reporting both
 * bad syntax and a wrong kind as std::invalid_argument.
 */
#include "JsonText.h"

#include <stdexcept>

#include <QJsonDocument>

namespace {

QJsonDocument jsonDocumentFromText(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Checked before the callers look at the kind: a failed parse yields a null document, which
    // they would report as merely the wrong kind.
    if (error.error != QJsonParseError::NoError)
        throw std::invalid_argument(error.errorString().toStdString());
    return document;
}

} // namespace

QJsonObject jsonObjectFromText(const QString &text)
{
    const QJsonDocument document = jsonDocumentFromText(text);
    if (!document.isObject())
        throw std::invalid_argument("not a JSON object");
    return document.object();
}

QJsonArray jsonArrayFromText(const QString &text)
{
    const QJsonDocument document = jsonDocumentFromText(text);
    if (!document.isArray())
        throw std::invalid_argument("not a JSON list");
    return document.array();
}
