/*
 * Turns text into repeatable colours by arithmetic on its UTF-16 units, either as a free hash
 * colour or as an entry of a fixed tag palette.
 */
#include "TextColors.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct NamedColor {
    const char *name;
    QRgb value;
};

constexpr std::array<NamedColor, 12> kTagPalette = {{
    {"red", 0xFFF44336},
    {"green", 0xFF4CAF50},
    {"blue", 0xFF2196F3},
    {"orange", 0xFFFF9800},
    {"purple", 0xFF9C27B0},
    {"grey", 0xFF9E9E9E},
    {"cyan", 0xFF00BCD4},
    {"lime", 0xFFCDDC39},
    {"teal", 0xFF009688},
    {"pink", 0xFFF48FB1},
    {"indigo", 0xFF3F51B5},
    {"brown", 0xFF795548},
}};
constexpr QRgb kYellow = 0xFFFFEB3B;

} // namespace

QColor str2color(const QString &text, int alpha)
{
    // Unsigned arithmetic wraps as the hash needs; only the low 24 bits are used.
    quint64 hash = 0;
    // For "ab" the hash is 98 + 31 * 97 = 3105 (0xC21), so an opaque result is 0xFF000C21.
    for (QChar unit : text)
        hash = unit.unicode() + 31 * hash;
    const quint32 argb = (quint32(alpha & 0xFF) << 24) | quint32(hash & 0xFF7FFF);
    return QColor::fromRgba(argb);
}

QColor str2color2(const QString &name, const QList<QRgb> &used)
{
    const QString lower = name.toLower();
    // A name that matches a palette entry wins even when that colour is already in `used`.
    for (const NamedColor &entry : kTagPalette) {
        if (lower == QLatin1StringView(entry.name))
            return QColor::fromRgba(entry.value);
    }
    if (lower == "yellow"_L1)
        return QColor::fromRgba(kYellow);
    quint64 sum = 0;
    // The sum takes the name as typed, so case matters: "ab" gives 195 % 12 = 3, orange, but "Ab"
    // gives 163 % 12 = 7, lime.
    for (QChar unit : name)
        sum += unit.unicode();
    const QRgb indexed = kTagPalette[sum % kTagPalette.size()].value;
    if (!used.contains(indexed))
        return QColor::fromRgba(indexed);
    for (const NamedColor &entry : kTagPalette) {
        if (!used.contains(entry.value))
            return QColor::fromRgba(entry.value);
    }
    // With the whole palette used, colours repeat.
    return QColor::fromRgba(indexed);
}
