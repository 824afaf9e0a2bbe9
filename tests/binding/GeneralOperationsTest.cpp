// The stand-in core's general operations, build flags and installation rows.

#include <functional>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "InstallRecord.h"
#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneInstallOps.h"
#include "TestCore.h"

using namespace Qt::StringLiterals;

class GeneralOperations : public CoreTest
{
};

TEST_F(GeneralOperations, TranslationShowsTheKeyOrMarksItInTestMode)
{
    EXPECT_EQ(generalOps().translate(u"Connect"_s, u"en-US"_s), u"Connect"_s);
    // A value in braces goes into its text's place; braces of an unknown text stay.
    EXPECT_EQ(generalOps().translate(u"Install {Velthar} Printer"_s, u"en-US"_s),
        u"Install Velthar Printer"_s);
    EXPECT_EQ(generalOps().translate(u"Unknown {x} text"_s, u"en-US"_s), u"Unknown {x} text"_s);
    // The setting takes effect on the next call: the same key now comes back as "[Connect]".
    control().config({{"translation", "test"}});
    EXPECT_EQ(generalOps().translate(u"Connect"_s, u"en-US"_s), u"[Connect]"_s);
}

TEST_F(GeneralOperations, LocalStoresReadBackWhatWasWritten)
{
    // Writes give a future and reads a plain text. A store with an asynchronous read waits inside
    // its own lambda, so all stores fit one loop.
    struct Case {
        const char *name;
        std::function<QFuture<void>(const QString &)> write;
        std::function<QString()> read;
    };
    const Case cases[] = {
        {"local UI option",
            [&](const QString &v) { return generalOps().setLocalUiOption(u"wm_Main"_s, v); },
            [&] { return generalOps().getLocalUiOption(u"wm_Main"_s); }},
        {"keyboard layout", [&](const QString &v) { return generalOps().setLocalKbLayoutType(v); },
            [&] { return generalOps().getLocalKbLayoutType(); }},
        {"voice-call device",
            [&](const QString &v) { return generalOps().setVoiceCallInputDevice(false, v); },
            [&] { return testcore::resultOf(generalOps().getVoiceCallInputDevice(false)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This has to run before the first write, since it checks the unset state.
        EXPECT_EQ(c.read(), QString()) << "never set reads as the empty text";
        // The write is asynchronous; without waiting for it, the read below could still see the
        // old text.
        testcore::resultOf(c.write(u"ISO"_s));
        EXPECT_EQ(c.read(), u"ISO"_s);
        testcore::resultOf(c.write(QString()));
        EXPECT_EQ(c.read(), QString()) << "the empty text unsets";
    }
    // The loop left the device for `false` empty. Writing only the one for `true` would show up in
    // the next read if both shared a store.
    testcore::resultOf(generalOps().setVoiceCallInputDevice(true, u"Mic 2"_s));
    EXPECT_EQ(testcore::resultOf(generalOps().getVoiceCallInputDevice(false)), QString())
        << "the connection manager keeps its own device";
}

TEST_F(GeneralOperations, BuildFlagsFollowTheCoresSettings)
{
    struct Case {
        const char *setting;
        std::function<bool()> read;
    };
    const Case cases[] = {
        {"custom-client", [&] { return flagOps().isCustomClient(); }},
        {"disable-ab", [&] { return flagOps().isDisableAb(); }},
        {"disable-account", [&] { return flagOps().isDisableAccount(); }},
        {"disable-group-panel", [&] { return flagOps().isDisableGroupPanel(); }},
        {"disable-settings", [&] { return flagOps().isDisableSettings(); }},
        {"incoming-only", [&] { return flagOps().isIncomingOnly(); }},
        {"outgoing-only", [&] { return flagOps().isOutgoingOnly(); }},
    };
    // Each setting is cleared before the next flag is tried, so one setting is on at a time. A
    // flag that followed another's setting would stay false here and fail.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_FALSE(c.read());
        control().config({{c.setting, "1"}});
        EXPECT_TRUE(c.read());
        control().config({{c.setting, ""}});
    }
}

TEST_F(GeneralOperations, VersionNumbersOrderVersions)
{
    // Gives the difference of the two numbers. The tests look only at its sign, or at zero for
    // equal versions, so the number format itself stays free.
    auto cmp = [&](const char *a, const char *b) {
        return generalOps().versionToNumber(QString::fromLatin1(a))
            - generalOps().versionToNumber(QString::fromLatin1(b));
    };
    EXPECT_EQ(cmp("1.2.0", "1.2.0"), 0);
    // A missing last part counts as 0.
    EXPECT_EQ(cmp("1.2", "1.2.0"), 0);
    EXPECT_LT(cmp("1.1.9", "1.2.0"), 0);
    // Parts compare as numbers: 10 is above 9, although "10" sorts before "9" as text.
    EXPECT_GT(cmp("1.10.0", "1.9.99"), 0);
    // Large lower parts don't carry into the ones above, even with four of them.
    EXPECT_GT(cmp("2.0.0", "1.99.99.99"), 0);
    // The suffix after the dash adds nothing to the number.
    EXPECT_EQ(cmp("1.3.0-beta", "1.3.0"), 0);
    // The limit is inclusive: 1.2.4 is supported, and 1.2.3 just below it is not.
    EXPECT_TRUE(flagOps().isSupportMultiUiSession(u"1.2.4"_s));
    EXPECT_FALSE(flagOps().isSupportMultiUiSession(u"1.2.3"_s));
}

TEST_F(GeneralOperations, AppWideEventsReachTheStreamsOfTheirAppType)
{
    auto mainStream = generalOps().startGlobalEventStream(u"main"_s);
    auto remoteStream = generalOps().startGlobalEventStream(u"remote,3"_s);
    QStringList mainItems, remoteItems;
    mainStream->listen([&](const QString &item) { mainItems.append(item); });
    remoteStream->listen([&](const QString &item) { remoteItems.append(item); });
    // An event reaches only streams the core already knows, so the test waits until both app types
    // are listed before it emits.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return control().request({{"cmd", "streams"}})["appTypes"].size() >= 2;
    }));

    // The answer is the number of streams reached. "non-main" matches the stream of "remote,3" but
    // not that of "main", so it is 1.
    EXPECT_EQ(control().emit("non-main", {{"name", "theme"}, {"dark", "dark"}}), 1);
    EXPECT_EQ(control().emit("main", {{"name", "language"}}), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainItems.size() == 1 && remoteItems.size() == 1; }));
    // The keys arrive in sorted order, "dark" before "name", although the event was emitted the
    // other way round.
    EXPECT_EQ(remoteItems.first(), uR"({"dark":"dark","name":"theme"})"_s);
    EXPECT_EQ(mainItems.first(), uR"({"name":"language"})"_s);
}

TEST_F(GeneralOperations, SmallMachineFacts)
{
    // Compares two keys in a row instead of fixed numbers, as earlier calls may have moved the
    // counter.
    const qint32 first = generalOps().getNextTextureKey();
    EXPECT_EQ(generalOps().getNextTextureKey(), first + 1);
    EXPECT_EQ(generalOps().getDoubleClickTime(), 500);
    // The setting is given as text and read back as the number 250, in place of the 500 used
    // without it.
    control().config({{"double-click-time", "250"}});
    EXPECT_EQ(generalOps().getDoubleClickTime(), 250);
    EXPECT_TRUE(testcore::resultOf(generalOps().optionSynced()));
    EXPECT_EQ(generalOps().peerGetSessionsCount(u"123"_s, 0), 0u);
}

TEST_F(GeneralOperations, InstallationRows)
{
    const QString options = installOps().installInstallOptions();
    EXPECT_TRUE(options.contains(u"STARTMENUSHORTCUTS"_s));
    EXPECT_FALSE(installOps().installInstallPath().isEmpty());
    EXPECT_FALSE(installOps().installShowRunWithoutInstall());
    testcore::resultOf(installOps().installInstallMe(QString(), u"/tmp/velthar-install"_s));
    EXPECT_EQ(control().lastArgs("install_install_me")["options"], "")
        << "no boxes ticked: the empty text";
}

TEST_F(GeneralOperations, AnInstallationRecordsItsWordsAndFolderAsDataOrFailsWithTheSetText)
{
    // The core is pointed at a temporary folder, so the installation record is read from a fresh
    // place that is removed when the test ends.
    QTemporaryDir stores;
    control().request({{"cmd", "dataDir"}, {"path", stores.path().toStdString()}});
    // Both the folder name and the options contain characters that a shell would act on. They must
    // be recorded letter for letter, with the spaces and the semicolon.
    const QString path = stores.filePath(u"$(touch pwned); echo `id` && rm -rf ~ #"_s);
    const QString options = u" startmenu printer; reboot"_s;

    // The failing run comes first, while no record exists, so an empty record afterwards shows
    // that it wrote nothing.
    control().config({{"install-fails", "disk full"}});
    const std::exception_ptr failure
        = testcore::errorOf(installOps().installInstallMe(options, path));
    // Rethrowing a null exception_ptr is undefined, so the test stops here if the installation did
    // not fail.
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const CoreCallError &error) {
        EXPECT_EQ(error.message(), u"disk full"_s);
    }
    EXPECT_EQ(testcore::installRecord(stores.path()), (QPair<QString, QString>()))
        << "a failed installation records nothing";

    // The empty text clears the setting, and the same arguments now succeed.
    control().config({{"install-fails", ""}});
    testcore::resultOf(installOps().installInstallMe(options, path));
    EXPECT_EQ(testcore::installRecord(stores.path()), qMakePair(options, path));
    EXPECT_FALSE(QFile::exists(stores.filePath(u"pwned"_s)));
}
