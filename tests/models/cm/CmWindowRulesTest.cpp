// The connection-manager window's rules without a window: the width split, the header's
// status, and which avatar a visitor's record may show.

#include "models/cm/CmWindowRules.h"

#include <gtest/gtest.h>

#include "models/cm/Client.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The first number is the client page, the second the side page. From 650 up to 700 the side page
// keeps 400 and the client page takes the rest; above 700 the side page grows. Alone, the client
// page follows the same tolerance of 50: at 280 it shrinks to fit, but at 249, which is 51 short,
// it stays at 300 and is wider than the window.
TEST(CmWindowRules, TheWidthSplitsBetweenTheSideAndTheClientPage)
{
    struct Case {
        int width;
        CmWidthSplit split;
    };
    const Case cases[] = {
        {700, {300, 400}},
        {690, {290, 400}}, // a little narrower than wide: the client page gives way
        {650, {250, 400}},
        {649, {300, 349}}, // more than 50 short: the client page keeps 300
        {500, {300, 200}},
        {301, {300, 1}},
        {300, {300, 0}}, // no side page
        {280, {280, 0}},
        {249, {300, 0}},
        {800, {300, 500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(cmWidthSplit(c.width), c.split);
    }
}

TEST(CmWindowRules, TheHeaderSaysWhetherTheClientWaitsIsConnectedOrLeft)
{
    // The brackets mark what went through the text lookup, so the expected strings also show that
    // the dots and the time are added outside it.
    const auto keys = [](const QString &key) -> QString { return u"["_s + key + u"]"_s; };
    Client client;
    EXPECT_EQ(cmHeaderStatus(client, 0s, keys), u"[Request access to your device]..."_s);
    client.authorized = true;
    // 3723 s is 1 hour, 2 minutes and 3 seconds.
    EXPECT_EQ(cmHeaderStatus(client, 3723s, keys), u"[Connected] 01:02:03"_s);
    // authorized is still true here, so this also shows that having left outranks having been
    // accepted.
    client.disconnected = true;
    EXPECT_EQ(cmHeaderStatus(client, 5s, keys), u"[Disconnected] 00:00:05"_s);

    // The flags are added without clearing the earlier ones, so each step shows the newly set kind
    // winning over those before it.
    Client kinds;
    EXPECT_EQ(cmClientKindKey(kinds), QString());
    kinds.portForward = u"22"_s;
    EXPECT_EQ(cmClientKindKey(kinds), u"Port Forward: "_s);
    kinds.isTerminal = true;
    EXPECT_EQ(cmClientKindKey(kinds), u"Terminal"_s);
    kinds.isFileTransfer = true;
    EXPECT_EQ(cmClientKindKey(kinds), u"Transfer file"_s);
}

// A web address counts when its whole host equals the account server's, whatever the letter case
// and with or without a scheme in the server setting. Comparing beginnings would be too loose:
// api.example.com.evil.net starts with the server's name. Embedded image data needs no account
// server.
TEST(CmWindowRules, AVisitorsAvatarShowsOnlyFromItsDataOrTheAccountServer)
{
    const QString server = u"https://api.example.com"_s;
    const QString picture = u"data:image/png;base64,iVBORw0KGgo="_s;
    struct Case {
        QString avatar;
        QString accountServer;
        CmAvatarSource source;
    };
    const Case cases[] = {
        {picture, server, CmAvatarSource::dataImage},
        {u"  "_s + picture, QString(), CmAvatarSource::dataImage},
        {u"data:image/png;base64"_s, server, CmAvatarSource::initial}, // no comma
        {u"data:image/png;base64,"_s + QString(kMaxAvatarTextLength, u'A'), server,
            CmAvatarSource::initial}, // too big to decode
        {u"https://api.example.com/avatars/7.png"_s, server, CmAvatarSource::web},
        {u"http://API.example.com/a.png"_s, u"api.example.com"_s, CmAvatarSource::web},
        {u"https://evil.example.net/track.png"_s, server, CmAvatarSource::initial},
        {u"https://api.example.com.evil.net/a.png"_s, server, CmAvatarSource::initial},
        {u"https://api.example.com/a.png"_s, QString(), CmAvatarSource::initial}, // no server
        {u"file:///etc/passwd"_s, server, CmAvatarSource::initial},
        {u"https://"_s, server, CmAvatarSource::initial},
        {QString(), server, CmAvatarSource::initial},
    };
    for (const Case &c : cases) {
        // One avatar text is longer than kMaxAvatarTextLength, so the trace shows just its
        // beginning.
        SCOPED_TRACE(c.avatar.left(60).toStdString());
        EXPECT_EQ(cmAvatarSource(c.avatar, c.accountServer), c.source);
    }
    EXPECT_EQ(cmAvatarInitial(QString()), u"?"_s);
    EXPECT_EQ(cmAvatarInitial(u"Ada"_s), u"A"_s);
    // The emoji takes two UTF-16 units. Cutting after the first QChar would leave half a pair, so
    // the initial is a whole code point.
    EXPECT_EQ(cmAvatarInitial(u"\U0001F600 smile"_s), u"\U0001F600"_s);
}
