/*
 * Holds the fixed list of locale codes that the program shares by reference.
 */
#include "Locales.h"

using namespace Qt::StringLiterals;

const QStringList &supportedLocales()
{
    // Built once, on the first call, and shared by later ones, so the returned reference stays
    // valid until static destruction at exit. Initialisation is thread-safe in C++11 and later.
    static const QStringList locales = {
        u"en-US"_s,
        u"zh-CN"_s,
        u"zh-TW"_s,
        u"zh-SG"_s,
        u"fr"_s,
        u"de"_s,
        u"it"_s,
        u"ja"_s,
        u"cs"_s,
        u"pl"_s,
        u"ko"_s,
        u"hu"_s,
        u"pt"_s,
        u"ru"_s,
        u"sk"_s,
        u"id"_s,
        u"da"_s,
        u"eo"_s,
        u"tr"_s,
        u"kz"_s,
        u"es"_s,
        u"nl"_s,
        u"nb"_s,
        u"et"_s,
        u"eu"_s,
        u"bg"_s,
        u"be"_s,
        u"vn"_s,
        u"uk"_s,
        u"fa"_s,
        u"ca"_s,
        u"el"_s,
        u"sv"_s,
        u"sq"_s,
        u"sr"_s,
        u"th"_s,
        u"sl"_s,
        u"ro"_s,
        u"lt"_s,
        u"lv"_s,
        u"ar"_s,
        u"he"_s,
        u"hr"_s,
    };
    return locales;
}
