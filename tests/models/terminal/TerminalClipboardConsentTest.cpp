// Consent in a terminal window: which tabs may ask, the banner's actions with their stored
// answers, the re-check before every write from the banner, and when the banner closes.

#include "models/terminal/TerminalClipboardConsent.h"

#include <QCoreApplication>
#include <QStringList>

#include "LogCapture.h"
#include "TerminalWindowFixture.h"
#include "models/session/FfiModel.h"
#include "models/terminal/QuorvaneTerminal.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;
using json = nlohmann::json;

namespace {

// Drives the consent model inside a window context, with the system clipboard replaced by a
// recording writer and the visible banner by a recorded request. A test calls openConsent(),
// reports a blocked write for a tab, answers or closes the banner, and then compares the texts
// written, the stored option and the number of closes. The model talks back through two callbacks
// that fill the fixture's fields: the writer, installed at once, and the closer, handed over when
// a banner is requested. openConsent() has to come first, because consent() and banner()
// dereference the model it creates.
const QString kOption = QString::fromLatin1(kTerminalClipboardOption);

} // namespace

class TerminalClipboardConsentTest : public TerminalWindowTest
{
protected:
    /// The window with its consent model; the banner "shows" by recording its request.
    void openConsent(const QString &option = {})
    {
        openWindow();
        // An empty argument leaves the stored option as it is instead of clearing it. A test that
        // calls openConsent() repeatedly therefore keeps an answer stored earlier.
        if (!option.isEmpty())
            testcore::resultOf(context().options().setLocalOption(kOption, option));
        // On a repeated call the new model is built before the old one is destroyed. The callbacks
        // have to be installed again, since they belong to the model and not to the fixture.
        m_consent = std::make_unique<TerminalClipboardConsent>(context(), connections());
        m_consent->setClipboardWriter([this](const QString &text) {
            writes.append(text);
            return async::ready(clipboardWorks);
        });
        QObject::connect(m_consent.get(), &TerminalClipboardConsent::noticeRequested,
            [this](const TerminalClipboardNoticeRequest &request) {
                // Recording the request stands for drawing the banner, so the size of this list is
                // the number of banners opened, not of blocked writes.
                shown.append(request);
                m_consent->setNoticeCloser([this] {
                    // The closer reports back with noticeClosed() before it returns. That is why
                    // tests can look at isVisible() right after the call that closed the banner.
                    ++closes;
                    m_consent->noticeClosed();
                });
            });
    }

    TerminalClipboardConsent &consent() { return *m_consent; }
    TerminalClipboardNoticeCoordinator &banner() { return m_consent->coordinator(); }
    QString option() { return context().options().localOption(kOption); }
    // The tab key is derived from the terminal id, so source(1) and tabKey(1) name the same tab in
    // the tests that close one.
    static TerminalClipboardSource source(int terminalId)
    {
        return {kDemoPeer, tabKey(terminalId), terminalId};
    }
    // Plays the emulator's report that a write did not reach the clipboard. Whether a banner
    // follows is up to the model.
    void blocked(int terminalId, const QString &text)
    {
        consent().handleTerminalClipboardWriteBlocked(source(terminalId), text);
    }

    QStringList writes;
    bool clipboardWorks = true;
    QList<TerminalClipboardNoticeRequest> shown;
    int closes = 0;

private:
    // Declared after the recording fields, so it is destroyed before them and its callbacks cannot
    // outlive what they write to.
    std::unique_ptr<TerminalClipboardConsent> m_consent;
};

TEST_F(TerminalClipboardConsentTest, AnUnsetOptionAsksAndEnableWritesAndStoresIt)
{
    openConsent();
    blocked(1, u"first"_s);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().canPersist) << "\"Decline\" and \"Enable\"";
    EXPECT_TRUE(writes.isEmpty()) << "nothing is written before the user chose";

    testcore::resultOf(consent().handlePositiveAction());
    EXPECT_EQ(writes, QStringList {u"first"_s});
    EXPECT_EQ(option(), u"Y"_s);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(banner().isVisible());

    // From now on the emulator writes without asking.
    QuorvaneTerminal terminal(
        [this] { return terminalClipboardWritePermission(option(), true, true); });
    QStringList direct;
    terminal.setClipboardWriter([&](const QString &text) {
        direct.append(text);
        return async::ready(true);
    });
    // An OSC 52 sequence: c selects the clipboard, the payload is base64 and BEL ends it. The
    // terminal was given its own writer, so the text lands in direct and not in writes.
    terminal.write(QByteArrayView("\x1b]52;c;bGF0ZXI=\x07"));
    QCoreApplication::processEvents();
    EXPECT_EQ(direct, QStringList {u"later"_s});
}

TEST_F(TerminalClipboardConsentTest, EnableWritesTheLatestOfTwoBlockedWrites)
{
    openConsent();
    blocked(1, u"first"_s);
    // The second request takes the place of the first without a new noticeRequested, so shown
    // stays at one entry while the pending text changes from "first" to "second".
    blocked(2, u"second"_s);
    EXPECT_EQ(shown.size(), 1) << "one banner at a time";
    testcore::resultOf(consent().handlePositiveAction());
    EXPECT_EQ(writes, QStringList {u"second"_s});
}

TEST_F(TerminalClipboardConsentTest, DeclineStoresTheRefusalAndNoBannerComesAgain)
{
    openConsent();
    blocked(1, u"first"_s);
    testcore::resultOf(consent().handleNegativeAction());
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(option(), u"N"_s);
    EXPECT_EQ(closes, 1);
    // The same tab asks again after the banner has closed, so it is the stored N that keeps the
    // count at one and not a banner still open.
    blocked(1, u"again"_s);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(TerminalClipboardConsentTest, NoBannerWhileTheOptionOrThePeerRefuses)
{
    openConsent(u"N"_s);
    blocked(1, u"text"_s);
    EXPECT_TRUE(shown.isEmpty());

    // Clears the refusal first, so that the peer's permission is the one thing left that can
    // suppress the next banner.
    testcore::resultOf(context().options().setLocalOption(kOption, QString()));
    ffi().ffiModel().peerPermissions().set({{u"clipboard"_s, false}});
    blocked(1, u"text"_s);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(TerminalClipboardConsentTest, AllowedWritesThePlatformRefusedAreCopiedOnce)
{
    openConsent(u"Y"_s);
    blocked(1, u"text"_s); // the emulator's notice after a failed platform write
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.front().canPersist) << "\"Dismiss\" and \"Copy to clipboard\"";
    testcore::resultOf(consent().handlePositiveAction());
    EXPECT_EQ(writes, QStringList {u"text"_s});
    EXPECT_EQ(option(), u"Y"_s);

    // The first banner closed with its answer, so this write opens a second one and the close
    // count ends at two.
    blocked(2, u"other"_s);
    testcore::resultOf(consent().handleNegativeAction());
    EXPECT_EQ(writes, QStringList {u"text"_s}) << "dismissed";
    EXPECT_EQ(option(), u"Y"_s) << "a one-time answer stores nothing";
    EXPECT_EQ(closes, 2);
}

TEST_F(TerminalClipboardConsentTest, TheBannerRechecksBeforeItWrites)
{
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    // Each change happens after the banner was shown and before the answer. The check made at
    // showing time has already passed, so it takes the one before the write to catch it.
    const Case cases[] = {
        {"the tab went", [this] { tabs().closeBy(tabKey(1)); }},
        {"the terminal went", [this] { ffi().unregisterTerminalModel(1); }},
        {"the connection closed", [this] { (void)ffi().close(); }},
        {"the peer withdrew the clipboard",
            [this] {
                ffi().ffiModel().peerPermissions().set({{u"clipboard"_s, false}});
            }},
        {"settings were disabled",
            [this] {
                control().config({{"disable-settings", "1"}});
            }},
        // Last: the stored refusal stays for the cases after it.
        {"the user refused meanwhile",
            [this] { testcore::resultOf(context().options().setLocalOption(kOption, u"N"_s)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openConsent();
        blocked(1, u"text"_s);
        c.change();
        testcore::resultOf(consent().handlePositiveAction());
        EXPECT_TRUE(writes.isEmpty());
        EXPECT_TRUE(banner().isVisible()) << "the banner stays";
        // A refused re-check has to release the action it claimed. If it stayed claimed, canAct()
        // would remain false and the visible banner could not be answered.
        EXPECT_TRUE(banner().canAct()) << "with its buttons working again";
        control().reset();
        shown.clear();
    }
}

TEST_F(TerminalClipboardConsentTest, AOneTimeCopyNeedsTheOptionToStillAllow)
{
    openConsent(u"Y"_s);
    blocked(1, u"text"_s);
    // The banner was shown under Y and asks for a one-time copy. With the option cleared there is
    // no standing permission left, and this kind of answer does not grant one.
    testcore::resultOf(context().options().setLocalOption(kOption, QString()));
    testcore::resultOf(consent().handlePositiveAction());
    EXPECT_TRUE(writes.isEmpty()) << "an unset option writes only after the user's \"Enable\"";
}

TEST_F(TerminalClipboardConsentTest, TheBannerClosesWithTheTabItCameFrom)
{
    openConsent();
    blocked(1, u"text"_s);
    // Another tab's closing, and below another tab's successful write, must leave the banner
    // alone; it belongs to the tab of its current request.
    consent().closeNoticeForTab(tabKey(2));
    EXPECT_EQ(closes, 0);
    consent().handleTerminalClipboardWriteSucceeded(source(2));
    EXPECT_EQ(closes, 0);
    consent().closeNoticeForTab(tabKey(1));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(banner().isVisible());

    blocked(2, u"text"_s);
    consent().handleTerminalClipboardWriteSucceeded(source(2));
    EXPECT_EQ(closes, 2) << "the tab's own write went through: nothing left to ask";

    blocked(2, u"text"_s);
    // Unlike the two calls above, dismiss() names no tab and closes whatever banner is shown.
    consent().dismiss();
    EXPECT_EQ(closes, 3);
    EXPECT_FALSE(banner().isVisible());
}

TEST_F(TerminalClipboardConsentTest, AFailedStoreKeepsTheBanner)
{
    openConsent();
    LogCapture log;
    blocked(1, u"text"_s);
    // Makes the core refuse to store the option, so the answer fails after the action was claimed.
    // The banner must become answerable again and must not close.
    control().script("main_set_local_option", {{"fail", {{"message", "disk full"}}}});
    testcore::resultOf(consent().handleNegativeAction());
    EXPECT_TRUE(banner().canAct());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(log.matching(u"[TerminalTabPage]"_s).size(), 1);
    EXPECT_TRUE(log.lines().filter(u"Failed to save terminal clipboard permission: "_s).size());

    control().script("main_set_local_option", {{"fail", {{"message", "disk full"}}}});
    // Enable writes first and stores second, so the text is already in writes when the store
    // fails, yet the action as a whole counts as failed.
    testcore::resultOf(consent().handlePositiveAction());
    EXPECT_EQ(writes, QStringList {u"text"_s}) << "written before the answer is stored";
    EXPECT_TRUE(log.lines().filter(u"Failed to complete terminal clipboard write: "_s).size());
    EXPECT_TRUE(banner().canAct()) << "counted as not written";
}

TEST_F(TerminalClipboardConsentTest, WhoMayAskDependsOnSettingsAndAFixedOption)
{
    openConsent();
    EXPECT_TRUE(consent().canConfigureTerminalClipboardPermission());
    EXPECT_TRUE(consent().canHandleTerminalClipboardWriteRequest());

    control().config({{"disable-settings", "1"}});
    EXPECT_FALSE(consent().canConfigureTerminalClipboardPermission());
    EXPECT_FALSE(consent().canHandleTerminalClipboardWriteRequest());
    blocked(1, u"text"_s);
    EXPECT_TRUE(shown.isEmpty());

    // Settings are enabled again but the option is fixed to Y. The user cannot change a fixed
    // option, so configuring is refused, while a blocked write may still be handled because the
    // value allows it.
    control().config({{"disable-settings", ""},
        {"fixed-options", json({{"allow-terminal-clipboard-write", "Y"}}).dump()}});
    EXPECT_FALSE(consent().canConfigureTerminalClipboardPermission());
    EXPECT_TRUE(consent().canHandleTerminalClipboardWriteRequest()) << "it allows already";
}

TEST_F(TerminalClipboardConsentTest, WithoutItsCloserTheBannerIsForgotten)
{
    openConsent();
    LogCapture log;
    // Has to happen before the blocked write: the handler cut off here is what registers the
    // closer. closeNotice() then finds none, logs that and still clears the banner's state.
    QObject::disconnect(&consent(), &TerminalClipboardConsent::noticeRequested, nullptr, nullptr);
    blocked(1, u"text"_s);
    consent().closeNotice();
    EXPECT_FALSE(banner().isVisible());
    EXPECT_EQ(
        log.matching(u"[TerminalTabPage] Clipboard notice controller is missing"_s).size(), 1);
}
