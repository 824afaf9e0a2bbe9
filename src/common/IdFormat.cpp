/*
 * Strips, groups and checks peer IDs. Both the grouping and the check of typed text first drop the
 * blanks, then set a trailing relay marker aside and judge the rest: the former as a 64-bit
 * literal, the latter as plain decimal digits. IdTextController stores only the text and derives
 * the id from it on each call.
 */
#include "IdFormat.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    // The byte-order mark counts as white space too, as in most text fields.
    return c.isSpace() || c == QChar(0xFEFF);
}

/// The relay marker at the end of `s`, if any.
QStringView relaySuffix(QStringView s)
{
    if (s.endsWith(u"/r") || s.endsWith(u"\\r"))
        return s.right(2);
    return {};
}

bool isDecimal(QStringView digits)
{
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

/// 0-15 for an ASCII hexadecimal digit, else -1.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

bool isInt64Literal(QStringView s)
{
    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    // A bare "0x" is too short to count as a prefix; it stays decimal and fails at the "x".
    if (s.size() > 2 && (s.startsWith(u"0x") || s.startsWith(u"0X"))) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return false;
    // Magnitude limit: 2^63 - 1, or 2^63 for a negative number.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (const QChar c : s) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        // Tested before multiplying, so value never passes the limit. With 922337203685477580 read
        // so far, a next digit 7 is accepted; 8 is accepted only after a minus sign.
        if (value > (limit - quint64(digit)) / quint64(base))
            return false;
        value = value * quint64(base) + quint64(digit);
    }
    return true;
}

QString trimID(const QString &id)
{
    QString trimmed;
    trimmed.reserve(id.size());
    for (const QChar c : id) {
        if (!isBlank(c))
            trimmed += c;
    }
    return trimmed;
}

QString formatID(const QString &id)
{
    const QString s = trimID(id);
    const QStringView suffix = relaySuffix(s);
    const QStringView rest = QStringView(s).chopped(suffix.size());
    if (!isInt64Literal(rest))
        return id;
    if (rest.size() <= 3)
        return rest.toString() + suffix;
    QString grouped;
    qsizetype first = rest.size() % 3;
    // Without this a length divisible by three would start with an empty group and so a space;
    // eight digits give 2, 3 and 3.
    if (first == 0)
        first = 3;
    grouped += rest.left(first);
    for (qsizetype i = first; i < rest.size(); i += 3)
        grouped += u' ' + rest.mid(i, 3);
    return grouped + suffix;
}

std::optional<QString> typedPeerId(const QString &text)
{
    const QString s = trimID(text);
    const QStringView suffix = relaySuffix(s);
    const QStringView digits = QStringView(s).chopped(suffix.size());
    // Stricter than formatID: "+5" and "0x1F" are refused here, as is a marker without digits.
    if (!isDecimal(digits))
        return std::nullopt;
    return s;
}

int digitCount(const QString &text)
{
    return int(
        std::count_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
}

IdTextController::IdTextController(const QString &text, QObject *parent)
    : QObject(parent)
    , m_text(text)
{
}

void IdTextController::setText(const QString &text)
{
    // A listener that writes the same text back from textChanged ends here instead of looping.
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged(m_text);
}
