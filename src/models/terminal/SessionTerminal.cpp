/*
 * Turns the loosely typed fields of a terminal event into a plain int or bool, so that callers
 * need no error handling of their own. The terminal id and the exit code go through one shared
 * integer reader, while the success flag has its own rule. An integer that is missing or unusable
 * becomes 0, which the caller cannot tell from a real 0; only the debug log shows the difference.
 */
#include "SessionTerminal.h"

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "models/terminal/TerminalLogging.h"

using namespace Qt::StringLiterals;

namespace {

QString terminalJsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"Null"_s;
    case QJsonValue::Bool:
        return u"bool"_s;
    case QJsonValue::Double:
        return u"double"_s;
    case QJsonValue::String:
        return u"String"_s;
    case QJsonValue::Array:
        return u"List"_s;
    case QJsonValue::Object:
        return u"Map"_s;
    case QJsonValue::Undefined:
        break;
    }
    return u"Undefined"_s;
}

// Arrays and objects are written as compact JSON because a QVariant holding a list or a map
// converts to an empty string. Null also comes out as empty text.
QString terminalJsonText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

void logTerminalReader(const QString &line)
{
    qCDebug(lcTerminal).noquote() << "[TerminalModel]"_L1 << line;
}

/// An integer key of a terminal event: a whole number or a decimal text; 0 (logged) otherwise.
int readTerminalEventInt(const QJsonObject &event, QLatin1StringView key)
{
    const QJsonValue value = event.value(key);
    if (value.isUndefined()) {
        logTerminalReader(u"Event does not contain "_s + key);
        return 0;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Lets 3.0 through as 3 but not 3.5; NaN fails the first comparison and infinity the
        // range. The range test must come before the cast, since converting an out-of-range double
        // to int is undefined. A rejected number falls through to the last log line.
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            return int(number);
    } else if (value.isString()) {
        bool ok = false;
        // Decimal only, with surrounding whitespace ignored: " 42 " gives 42, while "4.0", an
        // empty text or a value too large for int leaves ok false.
        const int parsed = value.toString().trimmed().toInt(&ok);
        if (ok)
            return parsed;
        logTerminalReader(u"Failed to parse %1 as integer: %2. Expected a numeric string."_s.arg(
            key, value.toString()));
        return 0;
    }
    // Also reached by a key that is present with a JSON null, since null is not Undefined.
    logTerminalReader(u"Unexpected %1 type: %2, value: %3. Expected int or String."_s.arg(
        key, terminalJsonTypeName(value), terminalJsonText(value)));
    return 0;
}

} // namespace

int SessionTerminal::getTerminalIdFromEvt(const QJsonObject &event)
{
    return readTerminalEventInt(event, "terminal_id"_L1);
}

int SessionTerminal::getExitCodeFromEvt(const QJsonObject &event)
{
    return readTerminalEventInt(event, "exit_code"_L1);
}

bool SessionTerminal::getSuccessFromEvt(const QJsonObject &event)
{
    const QJsonValue value = event.value("success"_L1);
    if (value.isUndefined()) {
        logTerminalReader(u"Event does not contain success"_s);
        return false;
    }
    if (value.isBool())
        return value.toBool();
    // "TRUE" counts as true; any other text, including "1" or " true" with its space, reads as
    // false. A JSON number is not accepted either and ends in the log line below.
    if (value.isString())
        return value.toString().compare("true"_L1, Qt::CaseInsensitive) == 0;
    logTerminalReader(u"Unexpected success type: %1, value: %2. Expected bool or String."_s.arg(
        terminalJsonTypeName(value), terminalJsonText(value)));
    return false;
}
