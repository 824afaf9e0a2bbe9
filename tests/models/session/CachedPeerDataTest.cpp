// What a window hands to another when a session tab moves: its JSON form, both ways.

#include "models/session/CachedPeerData.h"

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "QtPrinting.h"

using namespace Qt::StringLiterals;

namespace {

// Checks the JSON text that carries a CachedPeerData from window to window: the order of its keys,
// equality after a round trip, and the refusal of malformed text. The filled sample feeds the
// order and round-trip tests. The refusals mostly start from the kValid template, each changed in
// one spot by a text replacement.
CachedPeerData sample()
{
    CachedPeerData data;
    data.peerInfo = {{u"version"_s, u"1.4.0"_s},
        {u"displays"_s, uR"([{"x":0,"y":0,"width":1920,"height":1080}])"_s},
        {u"current_display"_s, u"0"_s}};
    data.lastCursorId = {{u"id"_s, u"17"_s}};
    data.permissions = {{u"keyboard"_s, false}, {u"clipboard"_s, true}};
    data.secure = true;
    data.direct = false;
    data.streamType = u"TCP"_s;
    return data;
}

// The exact text of a default-constructed CachedPeerData. The malformed cases look for literal
// fragments of it, so a change of spacing or key order here would make a replacement match nothing
// and leave a valid text behind.
const QString kValid
    = uR"({"updatePrivacyMode":{},"peerInfo":{},"lastCursorId":{},"permissions":{},)"
      uR"("secure":false,"direct":false,"streamType":""})"_s;

} // namespace

TEST(CachedPeerData, SevenKeysInTheirOrder)
{
    EXPECT_EQ(CachedPeerData().toString(), kValid);
    const QString text = sample().toString();
    QStringList order;
    // Positions are collected in the expected key order, so sorting them as numbers must change
    // nothing. A missing first key would give -1 and still sort correctly, hence the separate
    // check for -1.
    for (const char *key : {"updatePrivacyMode", "peerInfo", "lastCursorId", "permissions",
             "secure", "direct", "streamType"})
        order.append(QString::number(text.indexOf(u'"' + QLatin1StringView(key) + u"\":"_s)));
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(order, sorted) << text.toStdString();
    EXPECT_FALSE(order.contains(u"-1"_s));
}

TEST(CachedPeerData, RoundTrip)
{
    const CachedPeerData data = sample();
    const std::optional<CachedPeerData> back = CachedPeerData::fromString(data.toString());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
    EXPECT_EQ(back->toString(), data.toString());
}

TEST(CachedPeerData, MalformedTextsYieldNothing)
{
    const std::pair<const char *, QString> cases[] = {
        {"not JSON", u"{\"peerInfo\":"_s},
        {"not an object", u"[1, 2]"_s},
        {"empty", QString()},
        {"updatePrivacyMode missing",
            QString(kValid).replace(u"\"updatePrivacyMode\":{},"_s, QString())},
        {"updatePrivacyMode not an object",
            QString(kValid).replace(u"\"updatePrivacyMode\":{}"_s, u"\"updatePrivacyMode\":[]"_s)},
        {"peerInfo a text",
            QString(kValid).replace(u"\"peerInfo\":{}"_s, u"\"peerInfo\":\"{}\""_s)},
        {"lastCursorId null",
            QString(kValid).replace(u"\"lastCursorId\":{}"_s, u"\"lastCursorId\":null"_s)},
        {"a permission not a boolean",
            QString(kValid).replace(
                u"\"permissions\":{}"_s, u"\"permissions\":{\"keyboard\":\"true\"}"_s)},
        {"secure a text",
            QString(kValid).replace(u"\"secure\":false"_s, u"\"secure\":\"false\""_s)},
        {"direct a number", QString(kValid).replace(u"\"direct\":false"_s, u"\"direct\":0"_s)},
        {"streamType missing", QString(kValid).replace(u",\"streamType\":\"\""_s, QString())},
        {"streamType null",
            QString(kValid).replace(u"\"streamType\":\"\""_s, u"\"streamType\":null"_s)},
    };
    for (const auto &[what, text] : cases) {
        SCOPED_TRACE(what);
        const LogCapture log;
        EXPECT_FALSE(CachedPeerData::fromString(text));
        // The capture is made anew for each case, so one refusal must log exactly one line.
        EXPECT_EQ(log.matching(u"Failed to parse CachedPeerData: "_s).size(), 1);
    }
    // Without this check, a broken template would let the cases above pass for the wrong reason.
    EXPECT_TRUE(CachedPeerData::fromString(kValid)) << "the template itself is valid";
}
