/// Reading what the account server answered, and showing it safely: answers carry tokens, login
/// secrets and password hashes, so a log line or an error text shows an answer only cut short
/// and with those values masked.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct HttpResponse;

/// At most this many characters of an answer reach a log line or an error text.
inline constexpr qsizetype kShownAnswerChars = 512;

/// `text` with the values of secret keys ("access_token", "password", "secret", "hash", …)
/// masked, control characters escaped, and cut to kShownAnswerChars with a note of its size.
QString loggableAnswer(const QString &text);

/// The JSON object an answer holds. Anything else throws std::runtime_error with the text an
/// account-server failure shows: a non-JSON body of 1 to 127 characters word for word, else the
/// JSON decoder's error; "HTTP ", the status and ", " in front unless the status was 200.
QJsonObject decodeAnswerObject(const HttpResponse &response);
/// The same for an answer that must be a JSON list.
QJsonArray decodeAnswerList(const HttpResponse &response);

/// The failure text of an answer to an action (a peer update): empty only for a 200 with an
/// empty body; else the non-empty "error" of an object body, or "HTTP <status>" (unless 200)
/// and ", " and the body (cut and without secrets), or "unknown error".
QString actionError(const HttpResponse &response);

/// The failure text of an answer that is an object: its non-null "error" value (as text), with
/// "HTTP <status>, " in front unless the status was 200; "HTTP <status>" for another status
/// without one; empty for a 200 without "error".
QString answerError(const HttpResponse &response, const QJsonObject &answer);
