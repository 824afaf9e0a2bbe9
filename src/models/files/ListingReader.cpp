#include "ListingReader.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Longer than any path a file system can hold: a name or path past it is not a real one.
constexpr qsizetype kLongestListedText = 32'767;
// Values of unknown keys are skipped; nesting deeper than this is no listing.
constexpr int kDeepestSkippedValue = 64;

bool isJsonSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

/// A cursor over JSON text: reads what the listing form needs and skips the rest.
class ListingCursor
{
public:
    explicit ListingCursor(QStringView text)
        : m_text(text)
    {
    }

    [[noreturn]] static void refuse(const QString &why) { throw ListingError(why.toStdString()); }

    /// The next character that is not white space, or 0 at the end.
    char16_t peek()
    {
        while (m_at < m_text.size() && isJsonSpace(m_text[m_at].unicode()))
            ++m_at;
        return m_at < m_text.size() ? m_text[m_at].unicode() : u'\0';
    }
    bool consume(char16_t c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    void expect(char16_t c)
    {
        if (!consume(c))
            refuse(u"not JSON: '"_s + QChar(c) + u"' expected at "_s + QString::number(m_at));
    }
    void expectEnd()
    {
        if (peek() != u'\0')
            refuse(u"not JSON: more after the value at "_s + QString::number(m_at));
    }

    /// Calls `onMember(key)` for each member of an object; it reads or skips the value.
    template <class OnMember> void forEachMember(OnMember &&onMember)
    {
        expect(u'{');
        if (consume(u'}'))
            return;
        do {
            if (peek() != u'"')
                refuse(u"not JSON: a key expected at "_s + QString::number(m_at));
            QString escapedKey;
            const QStringView key = textView(escapedKey);
            expect(u':');
            onMember(key);
        } while (consume(u','));
        expect(u'}');
    }

    /// Calls `onElement()` for each element of an array; it reads the element.
    template <class OnElement> void forEachElement(OnElement &&onElement)
    {
        expect(u'[');
        if (consume(u']'))
            return;
        do {
            onElement();
        } while (consume(u','));
        expect(u']');
    }

    QString text()
    {
        QString escaped;
        const QStringView read = textView(escaped);
        return escaped.isNull() ? read.toString() : escaped;
    }

    /// A text as it stands in the JSON, or, when it holds escapes, decoded into `escaped`.
    QStringView textView(QString &escaped)
    {
        if (peek() != u'"')
            refuse(u"not a text"_s);
        ++m_at;
        const qsizetype start = m_at;
        while (m_at < m_text.size()) {
            const char16_t c = m_text[m_at].unicode();
            if (c == u'"') {
                const QStringView plain = m_text.sliced(start, m_at - start);
                ++m_at;
                checkText(plain);
                return plain;
            }
            if (c == u'\\') {
                escaped = escapedText(start);
                return escaped;
            }
            if (c < 0x20)
                refuse(u"not JSON: a control character in a text"_s);
            ++m_at;
        }
        refuse(u"not JSON: a text without its end"_s);
    }

    qint64 integer()
    {
        const char16_t first = peek();
        if (first != u'-' && !isDigit(first))
            refuse(u"not an integer"_s);
        const bool negative = consume(u'-');
        if (m_at >= m_text.size() || !isDigit(m_text[m_at].unicode()))
            refuse(u"not JSON: a number without digits"_s);
        if (m_text[m_at] == u'0' && m_at + 1 < m_text.size() && isDigit(m_text[m_at + 1].unicode()))
            refuse(u"not JSON: a number with a leading zero"_s);
        // Counted towards the negative end, which holds one more than the positive one.
        qint64 value = 0;
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        while (m_at < m_text.size() && isDigit(m_text[m_at].unicode())) {
            const int digit = m_text[m_at++].unicode() - u'0';
            if (value < (lowest + digit) / 10)
                refuse(u"an integer past 64 bits"_s);
            value = value * 10 - digit;
        }
        if (m_at < m_text.size()
            && (m_text[m_at] == u'.' || m_text[m_at] == u'e' || m_text[m_at] == u'E'))
            refuse(u"not an integer"_s);
        if (!negative && value == lowest)
            refuse(u"an integer past 64 bits"_s);
        return negative ? value : -value;
    }

    void skipValue(int depth = 0)
    {
        if (depth > kDeepestSkippedValue)
            refuse(u"a value nested too deeply"_s);
        switch (peek()) {
        case u'{':
            forEachMember([&](QStringView) { skipValue(depth + 1); });
            return;
        case u'[':
            forEachElement([&] { skipValue(depth + 1); });
            return;
        case u'"': {
            QString escaped;
            (void)textView(escaped);
            return;
        }
        case u't':
            return literal(u"true");
        case u'f':
            return literal(u"false");
        case u'n':
            return literal(u"null");
        default:
            skipNumber();
        }
    }

private:
    void literal(QStringView word)
    {
        if (!m_text.sliced(m_at).startsWith(word))
            refuse(u"not JSON at "_s + QString::number(m_at));
        m_at += word.size();
    }

    void skipNumber()
    {
        consume(u'-');
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at].unicode()))
            ++m_at;
        if (m_at == start)
            refuse(u"not JSON at "_s + QString::number(m_at));
        if (m_at < m_text.size() && m_text[m_at] == u'.')
            skipDigits();
        if (m_at < m_text.size() && (m_text[m_at] == u'e' || m_text[m_at] == u'E')) {
            if (m_at + 1 < m_text.size() && (m_text[m_at + 1] == u'+' || m_text[m_at + 1] == u'-'))
                ++m_at;
            skipDigits();
        }
    }

    /// A "." or exponent mark, then at least one digit.
    void skipDigits()
    {
        const qsizetype start = ++m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at].unicode()))
            ++m_at;
        if (m_at == start)
            refuse(u"not JSON: a number without digits"_s);
    }

    QString escapedText(qsizetype start)
    {
        QString decoded = m_text.sliced(start, m_at - start).toString();
        while (m_at < m_text.size()) {
            const char16_t c = m_text[m_at++].unicode();
            if (c == u'"') {
                checkText(decoded);
                return decoded;
            }
            if (c < 0x20)
                refuse(u"not JSON: a control character in a text"_s);
            if (c != u'\\') {
                decoded.append(QChar(c));
                continue;
            }
            if (m_at >= m_text.size())
                break;
            switch (const char16_t escaped = m_text[m_at++].unicode()) {
            case u'"':
            case u'\\':
            case u'/':
                decoded.append(QChar(escaped));
                break;
            case u'b':
                decoded.append(u'\b');
                break;
            case u'f':
                decoded.append(u'\f');
                break;
            case u'n':
                decoded.append(u'\n');
                break;
            case u'r':
                decoded.append(u'\r');
                break;
            case u't':
                decoded.append(u'\t');
                break;
            case u'u':
                decoded.append(QChar(hexUnit()));
                break;
            default:
                refuse(u"not JSON: an unknown escape in a text"_s);
            }
        }
        refuse(u"not JSON: a text without its end"_s);
    }

    char16_t hexUnit()
    {
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i, ++m_at) {
            const char16_t c = m_at < m_text.size() ? m_text[m_at].unicode() : u'\0';
            const int digit = isDigit(c) ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : -1;
            if (digit < 0)
                refuse(u"not JSON: a bad \\u escape"_s);
            unit = char16_t(unit * 16 + digit);
        }
        return unit;
    }

    static void checkText(QStringView text)
    {
        if (text.size() > kLongestListedText)
            refuse(u"a text too long ("_s + QString::number(text.size()) + u" characters)"_s);
        // A lone surrogate names nothing the core could be sent back.
        if (!text.isValidUtf16())
            refuse(u"a text that is not valid"_s);
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

int int32Of(ListingCursor &json, QLatin1StringView key)
{
    const qint64 value = json.integer();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ListingCursor::refuse(u"\""_s + key + u"\" is out of range"_s);
    return int(value);
}

/// Reads one listed key's value with `read`, naming the key when it fails.
template <class Read> void readKey(QLatin1StringView key, Read &&read)
{
    try {
        read();
    } catch (const ListingError &error) {
        ListingCursor::refuse(u"\""_s + key + u"\": "_s + QString::fromUtf8(error.what()));
    }
}

Entry readEntry(ListingCursor &json)
{
    if (json.peek() != u'{')
        ListingCursor::refuse(u"an entry is not an object"_s);
    Entry entry;
    int found = 0;
    json.forEachMember([&](QStringView key) {
        if (key == "entry_type"_L1) {
            readKey("entry_type"_L1, [&] { entry.entryType = int32Of(json, "entry_type"_L1); });
            found |= 1;
        } else if (key == "modified_time"_L1) {
            readKey("modified_time"_L1, [&] {
                entry.modifiedTime
                    = std::clamp(json.integer(), Entry::kEarliestTime, Entry::kLatestTime);
            });
            found |= 2;
        } else if (key == "name"_L1) {
            readKey("name"_L1, [&] { entry.name = json.text(); });
            found |= 4;
        } else if (key == "size"_L1) {
            readKey("size"_L1, [&] { entry.size = json.integer(); });
            found |= 8;
        } else {
            json.skipValue();
        }
    });
    if (found != 15)
        ListingCursor::refuse(u"an entry without all of its keys"_s);
    return entry;
}

FileDirectory readListing(ListingCursor &json)
{
    if (json.peek() != u'{')
        ListingCursor::refuse(u"a listing is not an object"_s);
    FileDirectory listing;
    int found = 0;
    json.forEachMember([&](QStringView key) {
        if (key == "id"_L1) {
            readKey("id"_L1, [&] { listing.id = int32Of(json, "id"_L1); });
            found |= 1;
        } else if (key == "path"_L1) {
            readKey("path"_L1, [&] { listing.path = json.text(); });
            found |= 2;
        } else if (key == "entries"_L1) {
            if (json.peek() != u'[')
                ListingCursor::refuse(u"\"entries\" is not an array"_s);
            listing.entries.clear();
            json.forEachElement([&] { listing.entries.append(readEntry(json)); });
            found |= 4;
        } else {
            json.skipValue();
        }
    });
    if (found != 7)
        ListingCursor::refuse(u"a listing without all of its keys"_s);
    return listing;
}

QList<FileDirectory> readListings(ListingCursor &json)
{
    if (json.peek() != u'[')
        ListingCursor::refuse(u"a list of listings is not an array"_s);
    QList<FileDirectory> listings;
    json.forEachElement([&] { listings.append(readListing(json)); });
    return listings;
}

} // namespace

namespace ListingReader {

FileDirectory listing(QStringView text)
{
    ListingCursor json(text);
    FileDirectory read = readListing(json);
    json.expectEnd();
    return read;
}

QList<FileDirectory> listings(QStringView text)
{
    ListingCursor json(text);
    QList<FileDirectory> read = readListings(json);
    json.expectEnd();
    return read;
}

std::pair<QString, QList<FileDirectory>> emptyDirs(QStringView text)
{
    ListingCursor json(text);
    if (json.peek() != u'{')
        ListingCursor::refuse(u"an empty-folder answer is not an object"_s);
    std::pair<QString, QList<FileDirectory>> answer;
    int found = 0;
    json.forEachMember([&](QStringView key) {
        if (key == "path"_L1) {
            readKey("path"_L1, [&] { answer.first = json.text(); });
            found |= 1;
        } else if (key == "empty_dirs"_L1) {
            answer.second = readListings(json);
            found |= 2;
        } else {
            json.skipValue();
        }
    });
    json.expectEnd();
    if (found != 3)
        ListingCursor::refuse(u"an empty-folder answer without \"path\" and \"empty_dirs\""_s);
    return answer;
}

} // namespace ListingReader
