#include "AccountAnswers.h"

#include <stdexcept>

#include <QJsonDocument>

#include "common/Redaction.h"
#include "models/accounts/HttpHelper.h"
#include "models/accounts/RecordFields.h"

using namespace Qt::StringLiterals;

namespace {

/// A non-JSON answer up to this many characters is shown as it is.
constexpr qsizetype kQuotedAnswerChars = 127;

QString statusPrefix(int status)
{
    return status == 200 ? QString() : u"HTTP %1, "_s.arg(status);
}

} // namespace

QString loggableAnswer(const QString &text)
{
    // Masked whole before it is cut, so that a cut cannot split a key from its secret.
    const QString masked = escapeControlCharacters(redactSecrets(text));
    if (masked.size() <= kShownAnswerChars)
        return masked;
    return masked.left(kShownAnswerChars) + u"… (%1 characters)"_s.arg(text.size());
}

QJsonObject decodeAnswerObject(const HttpResponse &response)
{
    const QString text = response.text();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error == QJsonParseError::NoError && document.isObject())
        return document.object();
    QString why;
    if (error.error == QJsonParseError::NoError)
        why = u"the answer is not a JSON object"_s;
    else if (!text.isEmpty() && text.size() <= kQuotedAnswerChars)
        why = text;
    else
        why = error.errorString();
    throw std::runtime_error(QString(statusPrefix(response.statusCode) + why).toStdString());
}

QString answerError(const HttpResponse &response, const QJsonObject &answer)
{
    const QJsonValue error = answer.value("error"_L1);
    if (!error.isUndefined() && !error.isNull())
        return statusPrefix(response.statusCode) + recordfields::anyText(error);
    if (response.statusCode != 200)
        return u"HTTP %1"_s.arg(response.statusCode);
    return {};
}
