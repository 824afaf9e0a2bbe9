/*
 * Turns the core's JSON envelope into the same kind of response the direct way builds.
 * parseHttpResponse wraps readEnvelope, which checks the fields in turn and throws at the first
 * that does not fit; the wrapper logs that and throws a single HttpError instead. The headers are
 * gathered before the body is encoded, because the charset among them decides how the body's text
 * becomes bytes again.
 */
#include "HttpEnvelope.h"

#include <cmath>
#include <limits>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include "common/Logging.h"
#include "models/accounts/AccountAnswers.h"

using namespace Qt::StringLiterals;

namespace {

/// The charset a Content-Type names ("text/plain; charset=iso-8859-1"); empty without one.
QByteArray charsetOf(const HttpHeaders &headers)
{
    // Found only because readEnvelope has put the header names in lower case first.
    const QString type = headers.value(u"content-type"_s);
    for (const QString &part : type.split(u';')) {
        const QString trimmed = part.trimmed();
        // The 8 skips "charset=" itself; quotes are dropped, so charset="utf-8" gives utf-8.
        if (trimmed.startsWith("charset="_L1, Qt::CaseInsensitive))
            return trimmed.mid(8).remove(u'"').trimmed().toLatin1();
    }
    return {};
}

QByteArray encodedBody(const QString &body, const HttpHeaders &headers)
{
    const QByteArray charset = charsetOf(headers);
    if (!charset.isEmpty()) {
        QStringEncoder encoder(charset.constData());
        // The encoder is invalid for a charset Qt cannot convert to; the body then becomes UTF-8.
        if (encoder.isValid())
            return encoder.encode(body);
    }
    return body.toUtf8();
}

int statusOf(const QJsonValue &value)
{
    const double number = value.toDouble();
    if (!value.isDouble() || std::floor(number) != number
        || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw std::runtime_error("\"status_code\" is not an integer");
    return int(number);
}

HttpResponse readEnvelope(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(error.errorString().toStdString());
    if (!document.isObject())
        throw std::runtime_error("not a JSON object");
    const QJsonObject envelope = document.object();
    const QJsonValue body = envelope.value("body"_L1);
    if (!body.isString())
        throw std::runtime_error("\"body\" is not a text");
    const QJsonValue headers = envelope.value("headers"_L1);
    if (!headers.isObject())
        throw std::runtime_error("\"headers\" is not an object");
    HttpResponse response;
    const QJsonObject fields = headers.toObject();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!it.value().isString())
            throw std::runtime_error("a header value is not a text");
        // Names in lower case, as the direct way gives them; a name spelt twice keeps both.
        QString &value = response.headers[it.key().toLower()];
        value = value.isEmpty() ? it.value().toString() : value + u", "_s + it.value().toString();
    }
    response.statusCode = statusOf(envelope.value("status_code"_L1));
    response.body = encodedBody(body.toString(), response.headers);
    return response;
}

} // namespace

HttpResponse parseHttpResponse(const QString &text)
{
    try {
        return readEnvelope(text);
    } catch (const std::exception &error) {
        const QString shown = loggableAnswer(text);
        qCDebug(lcHttp).noquote() << u"Failed to parse response\n"_s + shown + u"\nError:\n"_s
                + QString::fromUtf8(error.what());
        throw HttpError(QString("Failed to parse response.\n"_L1 + shown).toStdString());
    }
}
