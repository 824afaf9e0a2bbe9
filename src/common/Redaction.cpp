#include "Redaction.h"

#include <algorithm>
#include <optional>

#include <QUrl>

#include "common/Links.h"

using namespace Qt::StringLiterals;

namespace {

// NB: nothing here may be a static that is destroyed at exit: the log handler runs these for
// Qt's own last messages, after the program's statics are gone. No regular expressions either
// (their JIT stacks are such statics); the scanners below are plain loops.

QString mask()
{
    return u"***"_s;
}

/// A key as compared: escapes undone, compatibility forms folded ("\u212A" is "K"), case
/// folded, without '-' and '_'.
QString normalizedKey(QString key)
{
    // Percent escapes may be nested ("pass%2577ord"); undo a few rounds.
    for (int round = 0; round < 3 && key.contains(u'%'); ++round)
        key = QUrl::fromPercentEncoding(key.toUtf8());
    key = key.normalized(QString::NormalizationForm_KC).toCaseFolded();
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

/// Keys that name a secret: any holding "password", "passwd", "token", "secret", "hash" (a
/// peer's stored password hash) or "authorization" (a bearer header), so also "os-password",
/// "access_token", "connToken"; and for link parameters also "key" and "pwd".
bool namesSecret(const QString &normalized)
{
    const QLatin1StringView parts[]
        = {"password"_L1, "passwd"_L1, "token"_L1, "secret"_L1, "hash"_L1, "authorization"_L1};
    for (const QLatin1StringView part : parts) {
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

/// A character a key may be spelt with: letters and digits of any script, and the escapes.
bool isKeyChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'%' || c == u'\\' || c == u'_' || c == u'-';
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

qsizetype skipSpaces(const QString &text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

/// Where the value starting at `at` ends: a quoted string up to its closing quote (also one
/// whose quotes are escaped, as in JSON inside JSON) or the end of the text; else a bare word up
/// to a blank or one of `delimiters`.
qsizetype valueEnd(const QString &text, qsizetype at, QStringView delimiters)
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
    qsizetype end = at;
    while (end < text.size() && !text[end].isSpace() && !delimiters.contains(text[end]))
        ++end;
    return end;
}

/// One run of key characters that starts where no key character stands before it.
struct KeyRun {
    qsizetype start;
    qsizetype end;
};

/// The runs of `text`, one after the other from `from`; the caller moves `from` on.
std::optional<KeyRun> nextKeyRun(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!isKeyChar(text[i]) || (i > 0 && isKeyChar(text[i - 1])))
            continue;
        qsizetype end = i;
        while (end < text.size() && isKeyChar(text[end]))
            ++end;
        return KeyRun {i, end};
    }
    return std::nullopt;
}

/// Text with the ranges in `masked` (in order, apart) replaced by the mask; a range starting at
/// a quote keeps its quotes.
class Masker
{
public:
    explicit Masker(const QString &text)
        : m_text(text)
    {
    }
    void mask(qsizetype start, qsizetype end)
    {
        m_result += QStringView(m_text).mid(m_done, start - m_done);
        m_result += start < end && m_text[start] == u'"' ? u"\"***\""_s : ::mask();
        m_done = end;
        m_masked = true;
    }
    QString result() const
    {
        return m_masked ? m_result + QStringView(m_text).mid(m_done) : m_text;
    }

private:
    const QString &m_text;
    QString m_result;
    qsizetype m_done = 0;
    bool m_masked = false;
};

/// Masks the value of every secret key: a key, an optional closing quote, then ':' or '=',
/// however the text around it is formed (JSON, links, assignments, or broken versions of them).
/// Keys that are not secrets leave their value to be scanned too, so a secret inside it is
/// still found.
QString maskSecretValues(const QString &text)
{
    Masker masker(text);
    qsizetype at = 0;
    while (const auto run = nextKeyRun(text, at)) {
        at = run->end;
        qsizetype i = run->end;
        if (i < text.size() && isQuote(text[i]))
            ++i;
        i = skipSpaces(text, i);
        if (i >= text.size() || (text[i] != u':' && text[i] != u'='))
            continue;
        const QChar separator = text[i];
        const qsizetype start = skipSpaces(text, i + 1);
        at = start;
        const QString key = text.mid(run->start, run->end - run->start);
        if (!isSecretKey(key, separator))
            continue; // and its value is scanned on
        const qsizetype end = valueEnd(text, start, separator == u'=' ? u"&#;\"'"_s : u",}]\"'"_s);
        if (end == start)
            continue;
        masker.mask(start, end);
        at = end;
    }
    return masker.result();
}

/// Masks the value after a secret flag that is not joined to it by '=': "--password x", and the
/// same within a list of texts, ["--password", "x"] (also with JSON-escaped quotes).
QString maskSecretFlagValues(const QString &text)
{
    Masker masker(text);
    qsizetype at = 0;
    while (const auto run = nextKeyRun(text, at)) {
        at = run->end;
        const QStringView spelt = QStringView(text).mid(run->start, run->end - run->start);
        if (!spelt.startsWith(u"--") || !isSecretKey(spelt.mid(2).toString(), u'='))
            continue;
        qsizetype i = run->end;
        const bool quoted = i < text.size() && isQuote(text[i]);
        if (quoted)
            ++i;
        const qsizetype afterSpaces = skipSpaces(text, i);
        qsizetype start = -1;
        if (afterSpaces < text.size() && text[afterSpaces] == u',')
            start = skipSpaces(text, afterSpaces + 1);
        else if (!quoted && afterSpaces > i)
            start = afterSpaces;
        if (start < 0 || start >= text.size())
            continue;
        const qsizetype end = valueEnd(text, start, u"\"'"_s);
        if (end == start)
            continue;
        masker.mask(start, end);
        at = end;
    }
    return masker.result();
}

bool isSchemeChar(QChar c)
{
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'+' || c == u'.' || c == u'-');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

/// What ends a link's user part and authority.
bool endsAuthority(QChar c)
{
    return c == u'/' || c == u'?' || c == u'#' || c == u'@' || c.isSpace() || isQuote(c);
}

/// A "scheme://" in a text, with the user part and authority that follow it.
struct LinkAt {
    qsizetype afterSlashes; ///< where the user part or authority starts
    qsizetype userEnd; ///< the '@' that ends the user part; -1 without one
    qsizetype authorityEnd;
};

/// Where the scheme ending at `separator` (the position of "://") starts: a letter that starts
/// a word, then letters, digits, '+', '.' and '-'; -1 when none does.
qsizetype schemeStart(const QString &text, qsizetype separator)
{
    qsizetype first = separator;
    while (first > 0 && isSchemeChar(text[first - 1]))
        --first;
    for (qsizetype at = first; at < separator; ++at) {
        if (text[at].isLetter() && (at == 0 || !isWordChar(text[at - 1])))
            return at;
    }
    return -1;
}

std::optional<LinkAt> nextLink(const QString &text, qsizetype &from)
{
    for (qsizetype at = text.indexOf(u"://"_s, from); at >= 0;
         at = text.indexOf(u"://"_s, at + 1)) {
        if (schemeStart(text, at) < 0)
            continue;
        LinkAt link {at + 3, -1, at + 3};
        qsizetype end = link.afterSlashes;
        while (end < text.size() && !endsAuthority(text[end]))
            ++end;
        if (end < text.size() && text[end] == u'@') {
            link.userEnd = end;
            end = end + 1;
            while (end < text.size() && !endsAuthority(text[end]))
                ++end;
        }
        link.authorityEnd = end;
        from = end;
        return link;
    }
    from = text.size();
    return std::nullopt;
}

/// The user part of URLs ("scheme://user:pw@host") and the path of the links that carry a
/// secret there ("velthar://password/…") masked.
QString maskLinkSecrets(const QString &text)
{
    Masker masker(text);
    qsizetype from = 0;
    while (const auto link = nextLink(text, from)) {
        if (link->userEnd >= 0)
            masker.mask(link->afterSlashes, link->userEnd);
        const qsizetype authority = link->userEnd >= 0 ? link->userEnd + 1 : link->afterSlashes;
        const qsizetype pathStart = link->authorityEnd;
        if (pathStart >= text.size() || text[pathStart] != u'/'
            || !isSecretLinkCommand(QStringView(text).mid(authority, pathStart - authority)))
            continue;
        qsizetype pathEnd = pathStart;
        while (pathEnd < text.size() && !text[pathEnd].isSpace() && !isQuote(text[pathEnd]))
            ++pathEnd;
        masker.mask(pathStart + 1, pathEnd);
        from = pathEnd;
    }
    return masker.result();
}

bool needsEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString redactSecrets(const QString &text)
{
    return maskSecretFlagValues(maskSecretValues(maskLinkSecrets(text)));
}

QStringList redactArguments(const QStringList &arguments)
{
    QStringList result;
    result.reserve(arguments.size());
    bool nextIsSecret = false;
    for (const QString &argument : arguments) {
        const QString flag = argument.section(u'=', 0, 0);
        const bool isPasswordFlag = flag.startsWith("--"_L1)
            && std::all_of(flag.cbegin(), flag.cend(), isKeyChar) && isSecretKey(flag.mid(2), u'=');
        if (nextIsSecret) {
            result.append(mask());
            nextIsSecret = false;
        } else if (isPasswordFlag && !argument.contains(u'=')) {
            result.append(argument);
            nextIsSecret = true;
        } else if (isPasswordFlag) {
            result.append(flag + u"="_s + mask());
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
