/*
 * Turns the account server's responses into JSON values or into failure texts. decodeAnswerObject
 * and decodeAnswerList share one parser, which throws when the body has the wrong shape. They do
 * not reject a status: a 500 with a well-formed object decodes normally, so a caller has to pass
 * the result to answerError as well. actionError reads the raw response itself and needs no
 * decoding first. Both error functions use an empty text to mean success.
 */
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
    // The masked text decides whether to cut, but the note gives the length of the original: 600
    // plain characters become the first 512 and "… (600 characters)".
    if (masked.size() <= kShownAnswerChars)
        return masked;
    return masked.left(kShownAnswerChars) + u"… (%1 characters)"_s.arg(text.size());
}

namespace {

QJsonDocument decodeAnswer(const HttpResponse &response, bool wantList)
{
    const QString text = response.text();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    // Valid JSON of the other kind also fails here and gets a fixed message below, not the body.
    if (error.error == QJsonParseError::NoError
        && (wantList ? document.isArray() : document.isObject()))
        return document;
    QString why;
    if (error.error == QJsonParseError::NoError)
        why = wantList ? u"the answer is not a JSON list"_s : u"the answer is not a JSON object"_s;
    else if (!text.isEmpty() && text.size() <= kQuotedAnswerChars)
        why = text;
    else
        why = error.errorString();
    // A 502 with the body "Bad gateway" throws "HTTP 502, Bad gateway"; a long HTML page gives the
    // parser's error after the same prefix.
    throw std::runtime_error(QString(statusPrefix(response.statusCode) + why).toStdString());
}

} // namespace

QJsonObject decodeAnswerObject(const HttpResponse &response)
{
    return decodeAnswer(response, false).object();
}

QJsonArray decodeAnswerList(const HttpResponse &response)
{
    return decodeAnswer(response, true).array();
}

QString actionError(const HttpResponse &response)
{
    // A 200 with any body counts as a failure: "{}" has no "error", so the text returned is "{}"
    // itself.
    if (response.statusCode == 200 && response.body.isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonValue error
        = document.isObject() ? document.object().value("error"_L1) : QJsonValue();
    const QString text
        = error.isUndefined() || error.isNull() ? QString() : recordfields::anyText(error);
    // The server's own text is returned without the status, unlike in answerError.
    if (!text.isEmpty())
        return text;
    QString result = response.statusCode == 200 ? QString() : u"HTTP %1"_s.arg(response.statusCode);
    if (!response.body.isEmpty())
        result += (result.isEmpty() ? QString() : u", "_s) + loggableAnswer(response.text());
    // An empty result would read as success, so a body that yields no text still gets a message.
    return result.isEmpty() ? u"unknown error"_s : result;
}

QString answerError(const HttpResponse &response, const QJsonObject &answer)
{
    const QJsonValue error = answer.value("error"_L1);
    // A 403 with "error": "denied" gives "HTTP 403, denied".
    if (!error.isUndefined() && !error.isNull())
        return statusPrefix(response.statusCode) + recordfields::anyText(error);
    if (response.statusCode != 200)
        return u"HTTP %1"_s.arg(response.statusCode);
    return {};
}
