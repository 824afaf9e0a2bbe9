// Option truth rules, typed option access, translation and the build facts.

#include "ModelTest.h"
#include "binding/PlatformFFI.h"
#include "common/OptionRules.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

TEST(OptionRules, ReadTextsByKeyClass)
{
    struct Case {
        const char *key;
        const char *text;
        bool expected;
    };
    // The key decides what an empty text means. In these rows the "enable-" keys, "theme" and the
    // keep-awake key are on unless the text is "N", while the "allow-" keys, "stop-service" and
    // "direct-server" are off when it is empty. "yes" does not count as "Y".
    const Case cases[] = {
        {"enable-file-transfer", "", true},
        {"enable-file-transfer", "N", false},
        {"enable-file-transfer", "Y", true},
        {"enable-webrtc", "", true},
        {"enable-udp-punch", "N", false},
        {"allow-remote-cm-modification", "", false},
        {"allow-remote-cm-modification", "Y", true},
        {"allow-x", "yes", false},
        {"stop-service", "Y", true},
        {"stop-service", "", false},
        {"direct-server", "", false},
        {"force-always-relay", "Y", true},
        {"theme", "", true},
        {"theme", "N", false},
        {"keep-awake-during-outgoing-sessions", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.text + "'");
        EXPECT_EQ(options::option2bool(QString::fromLatin1(c.key), QString::fromLatin1(c.text)),
            c.expected);
    }
}

TEST(OptionRules, StoreTruthValuesByKeyClassAndBuild)
{
    struct Case {
        const char *key;
        bool value;
        const char *ordinary;
        const char *customClient;
    };
    // An ordinary build may store a default as empty text: "enable-abc" on and "allow-abc" off
    // both become "". A custom client writes "Y" or "N" in every row. "enable-webrtc" is stored as
    // "Y" even in an ordinary build, although an empty text would also read as on.
    const Case cases[] = {
        {"enable-abc", true, "", "Y"},
        {"enable-abc", false, "N", "N"},
        {"enable-webrtc", true, "Y", "Y"},
        {"enable-ipv6-punch", false, "N", "N"},
        {"allow-abc", true, "Y", "Y"},
        {"allow-abc", false, "", "N"},
        {"stop-service", false, "", "N"},
        {"other", true, "Y", "Y"},
        {"other", false, "N", "N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.value ? " on" : " off"));
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(options::bool2option(key, c.value, false), QString::fromLatin1(c.ordinary));
        EXPECT_EQ(options::bool2option(key, c.value, true), QString::fromLatin1(c.customClient));
        // Whatever is stored reads back as the value in both builds.
        EXPECT_EQ(options::option2bool(key, options::bool2option(key, c.value, false)), c.value);
        // "allow-abc" off shows why both builds are checked: one stores "" and the other "N", and
        // both must read as false.
        EXPECT_EQ(options::option2bool(key, options::bool2option(key, c.value, true)), c.value);
    }
}

class OptionHelpers : public ModelTest
{
};

TEST_F(OptionHelpers, TypedAccessGoesThroughTheTruthRules)
{
    AppOptions &options = openedContext().options();
    // The same empty answer is given to both reads, so the opposite results come from the key
    // alone: "enable-" reads as on, "allow-" as off.
    control().script("main_get_local_option", {{"value", ""}});
    EXPECT_TRUE(options.mainGetLocalBoolOptionSync(u"enable-open-new-connections-in-tabs"_s));
    control().script("main_get_local_option", {{"value", ""}});
    EXPECT_FALSE(options.mainGetLocalBoolOptionSync(u"allow-ask-for-note"_s));

    // Off is the default of an "allow-" key and is sent as empty text, while an "enable-" key
    // needs an explicit "N" to be off.
    testcore::resultOf(options.mainSetLocalBoolOption(u"allow-ask-for-note"_s, false));
    EXPECT_EQ(control().lastArgs("main_set_local_option")["value"], "");
    testcore::resultOf(options.mainSetLocalBoolOption(u"enable-confirm-closing-tabs"_s, false));
    EXPECT_EQ(control().lastArgs("main_set_local_option")["value"], "N");

    // This getter answers asynchronously and is waited for; the local and peer getters with Sync
    // in their names return the value directly.
    control().script("main_get_option", {{"value", "Y"}});
    EXPECT_TRUE(testcore::resultOf(options.mainGetBoolOption(u"stop-service"_s)));
    control().script("main_get_peer_option_sync", {{"value", "Y"}});
    EXPECT_TRUE(options.mainGetPeerBoolOptionSync(u"123"_s, u"allow-wayland-keyboard"_s));
    EXPECT_EQ(control().lastArgs("main_get_peer_option_sync")["id"], "123");
}

TEST_F(OptionHelpers, TheCustomClientAnswerIsKeptForTheWindow)
{
    // The answer must be in place before the first question, because the options object keeps what
    // it hears first.
    control().config({{"custom-client", "1"}});
    AppOptions &options = openedContext().options();
    // "Y" proves the custom client rule is used, since an ordinary build would store "" for an
    // "enable-" key that is on.
    EXPECT_EQ(options.bool2option(u"enable-x"_s, true), u"Y"_s);
    // The core would now answer differently, so a second question would show both in the result
    // and in the number of calls.
    control().config({{"custom-client", ""}});
    EXPECT_TRUE(options.isCustomClient()) << "asked once, kept";
    EXPECT_EQ(control().calls("is_custom_client").size(), 1u);
}

TEST_F(OptionHelpers, TheAppNameIsKeptOnceNonEmpty)
{
    AppOptions &options = openedContext().options();
    // The two answers are used up in order. The empty one is returned but not kept, so the second
    // read asks again; the third read is served from the kept name, which makes two calls for
    // three reads.
    control().script("main_get_app_name_sync", {{"value", ""}});
    control().script("main_get_app_name_sync", {{"value", "Velthar"}});
    EXPECT_EQ(options.appName(), QString());
    EXPECT_EQ(options.appName(), u"Velthar"_s);
    EXPECT_EQ(options.appName(), u"Velthar"_s);
    EXPECT_EQ(control().calls("main_get_app_name_sync").size(), 2u);
}

TEST_F(OptionHelpers, TranslationSplitsFailureTextsAtTheirSeparators)
{
    // In this mode each translated text comes back in brackets, so the expected texts show which
    // pieces were translated on their own.
    control().config({{"translation", "test"}});
    PlatformFFI &ffi = openedContext().platformFFI();
    struct Case {
        QString text;
        QString expected;
    };
    // A failure text is split at each ": " and the separator is put back untranslated. The split
    // needs the capital "Failed" and the space after the colon; the last three rows lack one of
    // these or have no separator, so they are translated whole.
    const Case cases[] = {
        {u"Connect"_s, u"[Connect]"_s},
        {u"Failed to connect: timeout"_s, u"[Failed to connect]: [timeout]"_s},
        {u"Failed to connect: timeout: relay"_s, u"[Failed to connect]: [timeout]: [relay]"_s},
        {u"failed to connect: timeout"_s, u"[failed to connect: timeout]"_s},
        {u"Failed to connect"_s, u"[Failed to connect]"_s},
        {u"Failed to connect:timeout"_s, u"[Failed to connect:timeout]"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(translate(ffi, c.text), c.expected) << c.text.toStdString();
    // The window's own locale must go along with the text.
    EXPECT_EQ(control().lastArgs("translate")["locale"], ffi.localeName().toStdString());
}
