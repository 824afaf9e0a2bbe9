// Colours derived from texts: the hashed text colour and the tag palette.

#include "common/TextColors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextColors, TheTextColourIsTheHashWithGreensTopBitCleared)
{
    const struct {
        QString text;
        int alpha;
        QRgb color;
    } cases[] = {
        {u"abc"_s, 255, 0xFF017862}, // hash 96354
        {u"abc"_s, 127, 0x7F017862},
        {u"abc"_s, 0x1FF, 0xFF017862}, // only the low 8 bits of alpha
        {u""_s, 255, 0xFF000000},
        {u"a"_s, 255, 0xFF000061},
        // "abc" then "ÿ": 96354 * 31 + 255 = 2987229 = 0x2D94DD; green's top bit is cleared.
        {u"abc\u00FF"_s, 255, 0xFF2D14DD},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(str2color(c.text, c.alpha).rgba(), c.color);
    }
}

TEST(TextColors, TagColoursComeFromThePaletteAvoidingThoseInUse)
{
    QList<QRgb> allTwelve = {0xFFF44336, 0xFF4CAF50, 0xFF2196F3, 0xFFFF9800, 0xFF9C27B0, 0xFF9E9E9E,
        0xFF00BCD4, 0xFFCDDC39, 0xFF009688, 0xFFF48FB1, 0xFF3F51B5, 0xFF795548};
    const struct {
        QString name;
        QList<QRgb> used;
        QRgb color;
    } cases[] = {
        {u"Blue"_s, {}, 0xFF2196F3},
        {u"blue"_s, {0xFF2196F3}, 0xFF2196F3}, // a palette name keeps its colour, used or not
        {u"YELLOW"_s, {}, 0xFFFFEB3B}, {u"abc"_s, {}, 0xFF00BCD4}, // 294 % 12 = 6, cyan
        {u"abc"_s, {0xFF00BCD4}, 0xFFF44336}, // taken: the first free one, red
        {u"abc"_s, {0xFF00BCD4, 0xFFF44336}, 0xFF4CAF50}, // then green
        {u"abc"_s, allTwelve, 0xFF00BCD4}, // all taken: the indexed one anyway
        {u"ab"_s, {}, 0xFFFF9800}, // 195 % 12 = 3, orange
        {u"Ab"_s, {}, 0xFFCDDC39}, // the name as written: 163 % 12 = 7, lime
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(str2color2(c.name, c.used).rgba(), c.color);
    }
}
