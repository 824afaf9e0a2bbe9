// What the connection dialogs decide without a view: which image-quality controls the peer and
// the server allow and the values the dialog opens with, what it sends and when, the trackpad
// speeds a user may type, and the Windows session lists that can be offered.

#include <QTest>

#include "LiveSession.h"
#include "models/dialogs/ConnectionDialogRequests.h"
#include "models/dialogs/ImageQualityDialogModel.h"
#include "models/keyboard/KeyboardSettings.h"
#include "models/session/ConnectionType.h"

using namespace Qt::StringLiterals;

namespace {

// Checks the rules behind the connection dialogs without showing one. The image-quality tests
// first set up what the dialog depends on (peer version, connection kind, server kind and stored
// values), then load a model and read its state or the calls it made to the core. The tests of
// trackpad input and session lists call plain parsing functions and need no session.
class ImageQualityDialogModelTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        knownPeer(kPeer, u"Windows"_s, true);
        ConnectionTypeState::init(context().registry(), kPeer);
    }

    // Puts the state in place before the model is built and loaded, so the order matters. The
    // direct flag goes into the connection state that SetUp registered for this peer, and find
    // would have nothing to return without it. Without a quality no stored value is scripted.
    std::unique_ptr<ImageQualityDialogModel> opened(const QString &version, bool publicServer,
        bool direct, std::optional<int> quality = std::nullopt)
    {
        model().peerInfo().version = version;
        ConnectionTypeState::find(context().registry(), kPeer)->setDirect(direct);
        control().script("main_is_using_public_server", {{"value", publicServer}});
        if (quality)
            control().script(
                "session_get_custom_image_quality", {{"value", {{"$i32", {*quality}}}}});
        auto dialog = std::make_unique<ImageQualityDialogModel>(ffi(), kPeer);
        testcore::resultOf(dialog->load());
        return dialog;
    }
};

TEST_F(ImageQualityDialogModelTest, ThePeerAndTheServerDecideWhichControlsShow)
{
    // Either condition is enough to hide controls. A public server hides both unless the
    // connection is direct, and the version sets its own limits whatever the server: below 1.2.0
    // both are hidden, from 1.2.0 until 1.2.2 just the one for more quality.
    struct Case {
        const char *what;
        QString version;
        bool publicServer;
        bool direct;
        bool hideFps;
        bool hideMore;
    };
    for (const Case &each : {
             Case {"new peer, private server", u"1.4.0"_s, false, false, false, false},
             Case {"public server, relayed", u"1.4.0"_s, true, false, true, true},
             Case {"public server, direct", u"1.4.0"_s, true, true, false, false},
             Case {"below 1.2.0", u"1.1.9"_s, false, true, true, true},
             Case {"1.2.0 up to 1.2.2", u"1.2.1"_s, false, true, false, true},
         }) {
        SCOPED_TRACE(each.what);
        const auto dialog = opened(each.version, each.publicServer, each.direct);
        EXPECT_EQ(dialog->hideFps(), each.hideFps);
        EXPECT_EQ(dialog->hideMore(), each.hideMore);
    }
}

TEST_F(ImageQualityDialogModelTest, AStoredQualityAboveAHundredNeedsMore)
{
    // The same 150 gives 50 here and 150 below: 1.2.1 hides the control that allows more than 100,
    // so the dialog falls back to its default.
    EXPECT_EQ(opened(u"1.2.1"_s, false, true, 150)->initialQuality(), 50) << "older than 1.2.2";
    EXPECT_EQ(opened(u"1.4.0"_s, false, false, 150)->initialQuality(), 150);
    // A stored value that is too low also falls back to 50; it is not raised to the nearest
    // allowed value.
    EXPECT_EQ(opened(u"1.4.0"_s, false, false, 5)->initialQuality(), 50);
    control().script("session_get_option", {{"value", "200"}}, 20);
    EXPECT_EQ(opened(u"1.4.0"_s, false, false)->initialFps(), 30) << "above 120";
    // Clears the scripted answers of 200, so the next dialog reads "fast".
    control().reset();
    control().script("session_get_option", {{"value", "fast"}}, 20);
    EXPECT_EQ(opened(u"1.4.0"_s, false, false)->initialFps(), 30) << "unreadable";
}

TEST_F(ImageQualityDialogModelTest, TheFirstChangeSendsBothValuesOnceThenOnlyWhatChanged)
{
    // The session reads options of its own meanwhile: every read answers the same.
    control().script("session_get_option", {{"value", "24"}}, 20);
    const auto dialog = opened(u"1.4.0"_s, false, false, 70);
    // Forgets the calls made while loading, so the lists below hold what setCustomValues sent.
    control().reset();
    // The first change gives no rate, yet the initial 24 goes out with the quality of 80.
    testcore::resultOf(dialog->setCustomValues(80.6));
    auto values = [this](const char *op, const char *key) {
        std::vector<int> sent;
        for (const nlohmann::json &call : control().calls(op))
            sent.push_back(call["args"][key].get<int>());
        return sent;
    };
    EXPECT_EQ(values("session_set_custom_image_quality", "value"), std::vector<int> {80})
        << "the fraction dropped, the initial quality not sent again";
    EXPECT_EQ(values("session_set_custom_fps", "fps"), std::vector<int> {24});
    // From the second change on, a value left out is not sent. This call adds just the rate 60,
    // and the empty call after it adds nothing.
    testcore::resultOf(dialog->setCustomValues(std::nullopt, 60));
    testcore::resultOf(dialog->setCustomValues());
    EXPECT_EQ(values("session_set_custom_image_quality", "value"), std::vector<int> {80});
    EXPECT_EQ(values("session_set_custom_fps", "fps"), (std::vector<int> {24, 60}));

    const auto old = opened(u"1.1.0"_s, false, false, 40);
    control().reset();
    // A first call without values still sends the initial quality of 40. The rate is left out
    // because 1.1.0 hides that control.
    testcore::resultOf(old->setCustomValues());
    EXPECT_EQ(values("session_set_custom_image_quality", "value"), std::vector<int> {40});
    EXPECT_TRUE(values("session_set_custom_fps", "fps").empty()) << "a hidden rate is never sent";
}

TEST(TrackpadSpeedInput, OnlyWholeNumbersFromTenToAThousandPass)
{
    struct Case {
        QString typed;
        std::optional<int> speed;
    };
    // Both limits are allowed, and blanks around the number and a plus sign are accepted.
    // Fractions, trailing letters and numbers too large for an int give no value; nothing is
    // clamped into the range.
    for (const Case &each :
        {Case {u"10"_s, 10}, Case {u"1000"_s, 1000}, Case {u" 250 "_s, 250}, Case {u"+30"_s, 30},
            Case {u"9"_s, {}}, Case {u"1001"_s, {}}, Case {u"12a"_s, {}}, Case {u""_s, {}},
            Case {u"2.5"_s, {}}, Case {u"99999999999999"_s, {}}, Case {u"-10"_s, {}}}) {
        SCOPED_TRACE(each.typed.toStdString());
        EXPECT_EQ(keyboardsettings::parseTrackpadSpeed(each.typed), each.speed);
    }
}

TEST(WindowsSessionLists, OnlyAListOfTextSidsAndNamesCanBeOffered)
{
    const auto list = connectionrequests::parseWindowsSessions(
        uR"([{"sid":"3","name":"Console"},{"sid":"5","name":"RDP"}])"_s);
    // An empty problem text marks success. The size is asserted because sessions[1] is read next.
    ASSERT_TRUE(list.problem.isEmpty());
    ASSERT_EQ(list.sessions.size(), 2);
    EXPECT_EQ(list.sessions[1].sid, u"5"_s);
    EXPECT_EQ(list.sessions[1].name, u"RDP"_s);
    // In order: no text, broken JSON, an object in place of a list, an empty list, a missing name,
    // a sid that is a number, and an entry that is not an object. An empty list is refused as
    // well, since it offers nothing to choose.
    for (const QString &bad : {u""_s, u"[{"_s, u"{}"_s, u"[]"_s, uR"([{"sid":"1"}])"_s,
             uR"([{"sid":1,"name":"x"}])"_s, uR"(["x"])"_s}) {
        SCOPED_TRACE(bad.toStdString());
        const auto refused = connectionrequests::parseWindowsSessions(bad);
        EXPECT_TRUE(refused.sessions.isEmpty());
        EXPECT_FALSE(refused.problem.isEmpty());
    }
}

} // namespace
