/*
 * Filters and checks the typed width and height of a custom resolution and converts sizes to and
 * from their menu text. `check` passes both fields through `fieldText` and accepts only text that
 * comes back unchanged, so both share one rule for what a field may hold.
 */
#include "CustomResolution.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace customresolution {

namespace {

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString fieldText(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        // Digits past the fourth are dropped, not refused: "1a9 20" becomes "1920", and so does
        // "192045".
        if (c >= u'0' && c <= u'9' && digits.size() < kMaxDigits)
            digits.append(c);
    }
    return digits;
}

Check check(const QString &width, const QString &height)
{
    // Only what the field itself would hold counts: no signs, spaces or a fifth digit.
    if (width != fieldText(width) || height != fieldText(height))
        return {};
    const std::optional<int> w = wholeNumber(width);
    const std::optional<int> h = wholeNumber(height);
    // An empty field passes the comparison above but is no number, so it ends here without a
    // refusal text.
    if (!w || !h)
        return {};
    // "199" by "1080" is refused with the message, "200" by "200" passes. The single argument
    // fills both %1 places.
    if (*w < kMinExtent || *h < kMinExtent)
        return {std::nullopt, u"The custom resolution must be at least %1 x %1"_s.arg(kMinExtent)};
    return {QSize(*w, *h), {}};
}

QString sizeText(int width, int height)
{
    return u"%1x%2"_s.arg(width).arg(height);
}

std::optional<QSize> parseSizeText(const QString &text)
{
    const QStringList parts = text.split(u'x');
    // "1920x1080" gives two parts, "1920x1080x60" three and so no size. The minimum extent is not
    // applied here: "100x100" parses.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> w = wholeNumber(parts[0]);
    const std::optional<int> h = wholeNumber(parts[1]);
    if (!w || !h)
        return std::nullopt;
    return QSize(*w, *h);
}

} // namespace customresolution
