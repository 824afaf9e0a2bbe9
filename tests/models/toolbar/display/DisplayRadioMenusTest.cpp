// The display menu's radio groups: the codecs a session may prefer, the image quality (whose
// "Custom" also opens its dialog) and the view style, each choice stored in the core.

#include "LogCapture.h"
#include "models/frames/QualityMonitorModel.h"
#include "models/session/FFI.h"
#include "models/toolbar/display/CodecMenu.h"
#include "models/toolbar/display/ImageQualityMenu.h"
#include "models/toolbar/display/ViewStyleMenu.h"
#include "toolbar/display/DisplayMenuSession.h"

using namespace Qt::StringLiterals;
using json = nlohmann::json;

// Builds each radio group against a live session, checks the entries it offers, then calls a
// radio's handler and waits until the core shows the choice. A group is a snapshot: its labels and
// its selected value are those of the moment it was built, so a test builds it again to see the
// effect of a choice. The core's answers can be scripted, which is how the codec table feeds in
// malformed ones.
class DisplayRadioMenusTest : public DisplayMenuSession
{
protected:
    QList<TRadioMenu> codecs() { return testcore::resultOf(toolbarCodec(ffi())); }

    static QStringList values(const QList<TRadioMenu> &radios)
    {
        QStringList list;
        for (const TRadioMenu &radio : radios)
            list.append(radio.value);
        return list;
    }
};

TEST_F(DisplayRadioMenusTest, TheCodecsOfferedFollowTheSessionsAlternatives)
{
    const struct {
        const char *name;
        // Built from a C string, so it holds a JSON string and not a parsed object. That is what
        // allows rows with broken text.
        json alternatives; // the core's answer, as text
        QStringList values;
        // An empty group alone is not an error: when all codecs are false nothing is logged, while
        // an answer that cannot be used logs one line.
        bool logged;
    } rows[] = {
        {"all false", R"({"vp8":false,"av1":false,"h264":false,"h265":false})", {}, false},
        {"only AV1", R"({"vp8":false,"av1":true,"h264":false,"h265":false})",
            {u"auto"_s, u"vp9"_s, u"av1"_s}, false},
        {"a missing key counts as false", R"({"h265":true})", {u"auto"_s, u"vp9"_s, u"h265"_s},
            false},
        {"all", R"({"vp8":true,"av1":true,"h264":true,"h265":true})",
            {u"auto"_s, u"vp8"_s, u"vp9"_s, u"av1"_s, u"h264"_s, u"h265"_s}, false},
        {"not JSON", "{vp8", {}, true},
        {"not an object", "[true]", {}, true},
        {"a value that is no truth value", R"({"vp8":"yes","av1":true})", {}, true},
    };
    // VP9 is not among the keys of the answer; it comes with "auto" as soon as one alternative is
    // true. One bad value discards the whole answer, so the last row offers nothing although its
    // "av1" is true.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // New for each row, so the count below covers this row's build alone.
        LogCapture log;
        control().script("session_alternative_codecs", {{"value", row.alternatives}});
        const QList<TRadioMenu> radios = codecs();
        EXPECT_EQ(values(radios), row.values);
        EXPECT_EQ(log.matching(u"Show Codec Preference err="_s).size(), row.logged ? 1 : 0);
        for (const TRadioMenu &radio : radios)
            EXPECT_EQ(radio.actionId, u"codec_"_s + radio.value);
    }
}

TEST_F(DisplayRadioMenusTest, ChoosingACodecStoresItThenAsksTheCoreToSwitch)
{
    // The codec in use is named only while the preference is automatic, so both the preference and
    // the reported format are set before the build.
    testcore::resultOf(
        ops().sessionPeerOption(ffi().sessionId(), u"codec-preference"_s, u"auto"_s));
    ffi().qualityMonitorModel().updateQualityStatus({{u"codec_format"_s, u"VP9"_s}});
    control().reset();
    QList<TRadioMenu> radios = codecs();
    // Guards the indexing below, which would be undefined on an empty list.
    ASSERT_FALSE(radios.isEmpty());
    EXPECT_EQ(radios[0].child, tr(u"Auto"_s) + u" (VP9)"_s) << "the codec in use while automatic";
    EXPECT_EQ(radios[0].groupValue, u"auto"_s);
    EXPECT_EQ(radios[1].child, u"VP8"_s) << "codec names stay untranslated";

    radios[1].onChanged(u"vp8"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !control().calls("session_change_prefer_codec").empty(); }, 5000));
    // Read as soon as the switch call is seen and without a further wait, so the preference must
    // have been stored before it.
    EXPECT_EQ(control().lastArgs("session_peer_option")["value"], "vp8");
    radios = codecs();
    EXPECT_EQ(radios[0].child, tr(u"Auto"_s)) << "no codec named once another is chosen";
    EXPECT_EQ(radios[0].groupValue, u"vp8"_s);
}

TEST_F(DisplayRadioMenusTest, ImageQualityAndViewStyleRadiosStoreTheirValue)
{
    // A known starting value: it is the selected one in the group, and it differs from the one
    // chosen next.
    testcore::resultOf(ops().sessionSetImageQuality(ffi().sessionId(), u"balanced"_s));
    QList<TRadioMenu> quality = testcore::resultOf(toolbarImageQuality(ffi(), kPeer));
    EXPECT_EQ(values(quality), QStringList({u"best"_s, u"balanced"_s, u"low"_s, u"custom"_s}));
    EXPECT_EQ(labels(quality),
        translated(
            {u"Good image quality"_s, u"Balanced"_s, u"Optimize reaction time"_s, u"Custom"_s}));
    EXPECT_EQ(quality[0].groupValue, u"balanced"_s);
    EXPECT_EQ(quality[3].actionId, QString()) << "the custom quality has no shortcut";
    quality[2].onChanged(u"low"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return imageQuality() == u"low"_s; }, 5000));
    // The other qualities are stored without opening the dialog.
    EXPECT_TRUE(dialogs().customImageQualityPeers.isEmpty());
    quality[3].onChanged(u"custom"_s);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !dialogs().customImageQualityPeers.isEmpty(); }, 5000));
    EXPECT_EQ(dialogs().customImageQualityPeers, QStringList {kPeer});
    // Not waited for: the dialog has just been seen, so the value must be in the core already.
    EXPECT_EQ(imageQuality(), u"custom"_s) << "stored before the dialog opens";

    // Starts from a style other than the one chosen below, so the wait cannot succeed before the
    // handler has run.
    testcore::resultOf(ops().sessionSetViewStyle(ffi().sessionId(), u"adaptive"_s));
    QList<TRadioMenu> styles = testcore::resultOf(toolbarViewStyle(ffi()));
    EXPECT_EQ(values(styles), QStringList({u"original"_s, u"adaptive"_s, u"custom"_s}));
    EXPECT_EQ(styles[1].groupValue, u"adaptive"_s);
    styles[0].onChanged(u"original"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewStyle() == u"original"_s; }, 5000));
}
