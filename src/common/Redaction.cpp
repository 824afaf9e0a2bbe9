#include "Redaction.h"

#include <cstdio>

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString kMask = u"***"_s;

/// A key as compared: escapes undone, lower case, without '-' and '_'.
QString normalizedKey(QString key)
{
    // Percent escapes may be nested ("pass%2577ord"); undo a few rounds.
    for (int round = 0; round < 3 && key.contains(u'%'); ++round)
        key = QUrl::fromPercentEncoding(key.toUtf8());
    key = key.toLower();
    key.remove(u'-');
    key.remove(u'_');
    return key;
}

/// Undoes JSON string escapes in a key ("pass\u0077ord").
QString unescapedJson(const QString &key)
{
    if (!key.contains(u'\\'))
        return key;
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i] != u'\\' || i + 1 >= key.size()) {
            out += key[i];
            continue;
        }
        const QChar next = key[++i];
        bool ok = false;
        if (next == u'u' && i + 4 < key.size()) {
            const ushort code = key.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 4;
            }
        }
        if (!ok)
            out += next;
    }
    return out;
}

/// Keys that name a secret: any holding "password", "passwd", "token" or "secret" (so also
/// "os-password", "access_token", "connToken"), and for link parameters also "key" and "pwd".
bool namesSecret(const QString &normalized)
{
    static const QLatin1StringView kParts[] = {"password"_L1, "passwd"_L1, "token"_L1, "secret"_L1};
    for (const QLatin1StringView part : kParts) {
        if (normalized.contains(part))
            return true;
    }
    return false;
}

bool isSecretJsonKey(const QString &key)
{
    return namesSecret(normalizedKey(unescapedJson(key)));
}

bool isSecretParameter(const QString &key)
{
    const QString normalized = normalizedKey(key);
    return namesSecret(normalized) || normalized == "key"_L1 || normalized == "pwd"_L1;
}

/// Replaces the captured `valueGroup` of each match of `pattern` for which `isSecret` holds of
/// the captured `keyGroup`.
QString maskMatches(const QString &text, const QRegularExpression &pattern, int keyGroup,
    int valueGroup, bool (*isSecret)(const QString &), const QString &mask)
{
    QString result;
    qsizetype done = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!isSecret(match.captured(keyGroup)))
            continue;
        result += QStringView(text).mid(done, match.capturedStart(valueGroup) - done);
        result += mask;
        done = match.capturedEnd(valueGroup);
    }
    if (done == 0)
        return text;
    result += QStringView(text).mid(done);
    return result;
}

const QRegularExpression &urlUserPart()
{
    static const QRegularExpression pattern(
        uR"re(\b([A-Za-z][A-Za-z0-9+.\-]*://)[^/?#@\s"']*@)re"_s);
    return pattern;
}

const QRegularExpression &jsonMember()
{
    // A key, and its value: a string (its end may be cut off) or a bare word.
    static const QRegularExpression pattern(
        uR"re("((?:[^"\\]|\\.)*)"\s*:\s*("(?:[^"\\]|\\.)*"?|[^,}\]\s"]+))re"_s);
    return pattern;
}

const QRegularExpression &parameter()
{
    static const QRegularExpression pattern(
        uR"re((?:^|[?&;#\s,{("'])([^=&?;#\s"'(){},]+)=([^&#;\s"']*))re"_s);
    return pattern;
}

bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString redactSecrets(const QString &text)
{
    QString result = text;
    result.replace(urlUserPart(), u"\\1"_s + kMask + u"@"_s);
    result = maskMatches(result, jsonMember(), 1, 2, &isSecretJsonKey, u"\""_s + kMask + u"\""_s);
    return maskMatches(result, parameter(), 1, 2, &isSecretParameter, kMask);
}

QStringList redactArguments(const QStringList &arguments)
{
    QStringList result;
    result.reserve(arguments.size());
    bool nextIsSecret = false;
    for (const QString &argument : arguments) {
        const QString flag = argument.section(u'=', 0, 0);
        const bool isPasswordFlag = flag.startsWith("--"_L1) && isSecretParameter(flag.mid(2));
        if (nextIsSecret) {
            result.append(kMask);
            nextIsSecret = false;
        } else if (isPasswordFlag && !argument.contains(u'=')) {
            result.append(argument);
            nextIsSecret = true;
        } else if (isPasswordFlag) {
            result.append(flag + u"="_s + kMask);
        } else {
            result.append(redactSecrets(argument));
        }
    }
    return result;
}

QString escapeControlCharacters(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !needsEscape(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsEscape(c))
            out += text[i];
        else if (c <= 0xFF)
            out += u"\\x%1"_s.arg(uint(c), 2, 16, QChar(u'0'));
        else
            out += u"\\u%1"_s.arg(uint(c), 4, 16, QChar(u'0'));
    }
    return out;
}

namespace {

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const char *const kLevels[] = {"debug", "warning", "critical", "fatal", "info"};
    // NB: every line passes here, whatever its source: the one place that must escape.
    const QString line = u"%1 %2 [%3] %4\n"_s.arg(
        QDateTime::currentDateTime().toString(u"HH:mm:ss.zzz"_s),
        QLatin1StringView(kLevels[type <= QtInfoMsg ? type : 0]),
        escapeControlCharacters(QString::fromUtf8(context.category ? context.category : "default")),
        escapeControlCharacters(redactSecrets(message)));
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

void installLogHandler()
{
    qInstallMessageHandler(&handleMessage);
}
