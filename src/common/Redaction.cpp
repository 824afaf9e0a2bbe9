#include "Redaction.h"

#include <cstdio>

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include "common/Links.h"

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

/// Whether the value after `key` and its separator (':' in JSON-like text, '=' in links and
/// assignments) is a secret. "key" and "pwd" count as secrets only as link parameters.
bool isSecretKey(const QString &key, QChar separator)
{
    const QString normalized = normalizedKey(unescapedJson(key));
    return namesSecret(normalized)
        || (separator == u'=' && (normalized == "key"_L1 || normalized == "pwd"_L1));
}

/// A key (letters, digits and the escapes a key may be spelt with) with its separator: an
/// optional closing quote, then ':' or '='.
const QRegularExpression &keyAndSeparator()
{
    static const QRegularExpression pattern(
        uR"re((?<![A-Za-z0-9%\\_\-])([A-Za-z0-9%\\_\-]+)["']?\s*([:=])\s*)re"_s);
    return pattern;
}

/// Where the value starting at `at` ends: a quoted string up to its closing quote (also one
/// whose quotes are escaped, as in JSON inside JSON) or the end of the text; else a bare word up
/// to the next delimiter of its kind of text.
qsizetype valueEnd(const QString &text, qsizetype at, QChar separator)
{
    const QStringView rest = QStringView(text).mid(at);
    for (const QStringView quote : {u"\\\""_s, u"\\'"_s, u"\""_s, u"'"_s}) {
        if (!rest.startsWith(quote))
            continue;
        for (qsizetype i = at + quote.size(); i < text.size(); ++i) {
            if (QStringView(text).mid(i).startsWith(quote))
                return i + quote.size();
            if (quote.size() == 1 && text[i] == u'\\')
                ++i;
        }
        return text.size();
    }
    const QString delimiters = separator == u'=' ? u"&#;\"'"_s : u",}]\"'"_s;
    qsizetype end = at;
    while (end < text.size() && !text[end].isSpace() && !delimiters.contains(text[end]))
        ++end;
    return end;
}

/// Masks the value of every secret key, however the text around it is formed (JSON, links,
/// assignments, or broken versions of them). Keys that are not secrets leave their value to be
/// scanned too, so a secret inside it is still found.
QString maskSecretValues(const QString &text)
{
    QString result;
    qsizetype done = 0;
    for (auto it = keyAndSeparator().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedEnd(0);
        if (start < done || !isSecretKey(match.captured(1), match.captured(2).front()))
            continue; // and its value is scanned on
        const QChar separator = match.captured(2).front();
        const qsizetype end = valueEnd(text, start, separator);
        if (end == start)
            continue;
        result += QStringView(text).mid(done, start - done);
        result += text[start] == u'"' ? u"\"***\""_s : kMask;
        done = end;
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

/// A link's authority (after any user part) and its path.
const QRegularExpression &linkPath()
{
    static const QRegularExpression pattern(
        uR"re(\b[A-Za-z][A-Za-z0-9+.\-]*://(?:[^/?#@\s"']*@)?([^/?#@\s"']*)(/[^\s"']*))re"_s);
    return pattern;
}

/// The path of the links that carry a secret there ("velthar://password/…") masked.
QString maskSecretLinkPaths(const QString &text)
{
    QString result;
    qsizetype done = 0;
    for (auto it = linkPath().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!isSecretLinkCommand(match.capturedView(1)))
            continue;
        result += QStringView(text).mid(done, match.capturedStart(2) - done);
        result += u"/"_s + kMask;
        done = match.capturedEnd(2);
    }
    if (done == 0)
        return text;
    result += QStringView(text).mid(done);
    return result;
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
    return maskSecretValues(maskSecretLinkPaths(result));
}

QStringList redactArguments(const QStringList &arguments)
{
    QStringList result;
    result.reserve(arguments.size());
    bool nextIsSecret = false;
    for (const QString &argument : arguments) {
        const QString flag = argument.section(u'=', 0, 0);
        const bool isPasswordFlag = flag.startsWith("--"_L1) && isSecretKey(flag.mid(2), u'=');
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
