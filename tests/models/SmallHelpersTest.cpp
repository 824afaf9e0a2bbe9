// Formatting, classification and the small helpers that ask the core.

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include "ModelTest.h"
#include "binding/PlatformFFI.h"
#include "common/CustomScale.h"
#include "common/Formatting.h"
#include "common/Locales.h"
#include "common/PeerText.h"
#include "common/PeriodicTimer.h"
#include "common/PixelImage.h"
#include "common/WindowKinds.h"
#include "common/WindowsTarget.h"
#include "models/window/CoreQueries.h"
#include "models/window/StateGlobal.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Checks many small functions one by one, mostly as tables of input and expected output chosen at
// the limits where the answer changes. The plain tests call pure functions or use a FakeClock of
// their own. Those on the CoreHelpers fixture first script what the core will answer, then call
// the helper, then compare its result and sometimes the calls the core received. Scripted answers
// have to be in place before the helper runs, and helpers that return a future are waited for
// through testcore::resultOf.
TEST(Formatting, WindowsReleasesAtTheirBounds)
{
    // The rows pair the last build of one release with the first of the next: 21999 is still w10
    // and 22000 is w11. There is no lower limit, so 0 counts as xp.
    const std::pair<qint64, WindowsTarget> cases[] = {
        {0, WindowsTarget::xp},
        {6001, WindowsTarget::xp},
        {6002, WindowsTarget::vista},
        {7600, WindowsTarget::vista},
        {7601, WindowsTarget::w7},
        {9199, WindowsTarget::w7},
        {9200, WindowsTarget::w8},
        {9599, WindowsTarget::w8},
        {9600, WindowsTarget::w8_1},
        {10239, WindowsTarget::w8_1},
        {10240, WindowsTarget::w10},
        {21999, WindowsTarget::w10},
        {22000, WindowsTarget::w11},
        {26100, WindowsTarget::w11},
    };
    for (const auto &[build, target] : cases)
        EXPECT_EQ(toString(getWindowsTarget(build)), toString(target)) << build;
    EXPECT_EQ(toString(WindowsTarget::w8_1), u"WindowsTarget.w8_1"_s);
}

TEST(Formatting, SizesDurationsAndTexts)
{
    // The unit changes at exactly 1024 and is chosen before rounding, which is why 1048575, one
    // byte short of a megabyte, shows as 1024.00 KB and not as 1.00 MB.
    const std::pair<double, const char *> sizes[] = {
        {0, "0.00 B"},
        {1023, "1023.00 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"},
        {5.5 * 1073741824, "5.50 GB"},
    };
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(readableFileSize(bytes), QString::fromLatin1(text)) << bytes;

    // Hours are not wrapped at a day and may grow past two digits. Parts of a second are cut and
    // not rounded, so 1999 ms is one second; 3661 s is one hour, one minute and one second.
    const std::pair<std::chrono::milliseconds, const char *> durations[] = {
        {0ms, "00:00:00"},
        {3661s, "01:01:01"},
        {359999s, "99:59:59"},
        {100h, "100:00:00"},
        {1999ms, "00:00:01"},
    };
    for (const auto &[duration, text] : durations)
        EXPECT_EQ(formatDurationToTime(duration), QString::fromLatin1(text));

    EXPECT_EQ(toCapitalized(QString()), QString());
    EXPECT_EQ(toCapitalized(u"hello world"_s), u"Hello world"_s);
    // Blanks are replaced one for one, so two in a row stay two.
    EXPECT_EQ(nonBreaking(u"a b  c"_s), u"a\u00A0b\u00A0\u00A0c"_s);
    const QRectF rect(0, 0, 10, 10);
    EXPECT_TRUE(isPointInRect({10, 10}, rect)) << "edges are inside";
    EXPECT_FALSE(isPointInRect({10.01, 5}, rect));
    // Comparisons with a value that is no number are false, and the point must then count as
    // outside.
    EXPECT_FALSE(isPointInRect({qQNaN(), 5}, rect));
}

TEST(WindowKinds, NamesIndicesAndScrollStyles)
{
    EXPECT_EQ(windowTypeFromIndex(1), WindowType::RemoteDesktop);
    // An index outside the known kinds, on either side, gives Unknown and not an error.
    EXPECT_EQ(windowTypeFromIndex(6), WindowType::Unknown);
    EXPECT_EQ(windowTypeFromIndex(-1), WindowType::Unknown);
    EXPECT_EQ(toString(WindowType::ViewCamera), u"WindowType.ViewCamera"_s);
    EXPECT_EQ(windowTypeFromName(u"PortForward"_s), WindowType::PortForward);
    // Names are matched with their capitals, and an unmatched one gives an empty optional instead
    // of Unknown.
    EXPECT_FALSE(windowTypeFromName(u"portforward"_s));
    EXPECT_EQ(toString(DesktopType::fileTransfer), u"DesktopType.fileTransfer"_s);

    for (const char *text : {"scrollbar", "scrollauto", "scrolledge"})
        EXPECT_EQ(toString(ScrollStyles::fromString(QString::fromLatin1(text))),
            QString::fromLatin1(text));
    try {
        // The blank at the end is not trimmed away, and the quotes in the message make it visible.
        ScrollStyles::fromString(u"scrollbar "_s);
        // Without this line a call that returned normally would let the test pass unnoticed.
        FAIL() << "an unknown style must be refused";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Unknown ScrollStyle string value: 'scrollbar '");
    }
}

TEST(CustomScale, ParsesAndClamps)
{
    // Text that is missing or no number gives 100, while a number is held between 5 and 1000.
    // 99999999999 does not fit 32 bits and must still count as too large, giving 1000, not as
    // unreadable, which would give 100.
    const std::pair<std::optional<QString>, int> cases[] = {
        {std::nullopt, 100},
        {u"abc"_s, 100},
        {u""_s, 100},
        {u"3"_s, 5},
        {u"2000"_s, 1000},
        {u"150"_s, 150},
        {u"99999999999"_s, 1000},
        {u"-4"_s, 5},
    };
    for (const auto &[text, percent] : cases)
        EXPECT_EQ(customscale::parsePercent(text), percent)
            << text.value_or(u"(none)"_s).toStdString();
    EXPECT_DOUBLE_EQ(customscale::percentToScale(150), 1.5);
    // The conversion applies the same lower limit itself: 1 is raised to 5 percent, which is 0.05.
    EXPECT_DOUBLE_EQ(customscale::percentToScale(1), 0.05);
}

TEST(PixelImage, DecodesOnlyBuffersLongEnough)
{
    QByteArray pixels;
    // The length must be given because the bytes contain zeros, at which a plain C string would
    // end. Four pixels of four bytes make the 16 bytes that a 2 by 2 image needs.
    for (int i = 0; i < 4; ++i)
        pixels.append("\xff\x00\x00\xff", 4); // opaque red
    const auto image = decodeImageFromPixels(pixels, 2, 2);
    ASSERT_TRUE(image);
    // The last pixel is read, so the whole buffer has to have been taken over.
    EXPECT_EQ(image->pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_FALSE(decodeImageFromPixels(pixels.left(15), 2, 2)) << "one byte short";
    EXPECT_FALSE(decodeImageFromPixels(pixels, 0, 2));
    // This size needs 40000000000 bytes, more than 32 bits can hold, so a product that wrapped
    // round could wrongly seem to fit the buffer.
    EXPECT_FALSE(decodeImageFromPixels(pixels, 100000, 100000));
}

TEST(PeriodicTimer, FirstRunIsOnTheNextTurnAndDiesWithItsOwner)
{
    FakeClock clock;
    auto *owner = new QObject;
    int runs = 0;
    // The first run waits for the event loop, while the later ones follow the fake clock, so the
    // test can drive the two separately.
    Timer *timer = periodicImmediate(clock, owner, 20ms, [&runs] { ++runs; });
    EXPECT_EQ(runs, 0) << "not synchronously";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "the first run comes on the next turn";
    clock.advance(19ms);
    EXPECT_EQ(runs, 1);
    // Together with the 19 ms before, this makes 60 ms, or three periods of 20 ms, on top of the
    // first run: four runs in all.
    clock.advance(41ms);
    EXPECT_EQ(runs, 4) << "then every period";
    timer->stop();
    clock.advance(100ms);
    EXPECT_EQ(runs, 4);

    int lateRuns = 0;
    auto *shortLived = new QObject;
    periodicImmediate(clock, shortLived, 20ms, [&lateRuns] { ++lateRuns; });
    // The owner goes before the event loop has turned, so the first run is still waiting and must
    // be dropped along with the timer.
    delete shortLived;
    QCoreApplication::processEvents();
    clock.advance(100ms);
    EXPECT_EQ(lateRuns, 0) << "not even the first run once the owner is gone";
    // Covers the stopped timer as well: neither it nor the orphaned one may stay registered with
    // the clock.
    EXPECT_EQ(clock.pendingTimers(), 0);
    delete owner;
}

class CoreHelpers : public ModelTest
{
};

TEST_F(CoreHelpers, VersionComparison)
{
    PlatformFFI &ffi = openedContext().platformFFI();
    EXPECT_EQ(versionCmp(ffi, u"1.2.0"_s, u"1.2.0"_s), 0);
    EXPECT_LT(versionCmp(ffi, u"1.1.9"_s, u"1.2.0"_s), 0);
    // Parts are compared as numbers. Compared as text, 1.10.0 would come before 1.9.0.
    EXPECT_GT(versionCmp(ffi, u"1.10.0"_s, u"1.9.0"_s), 0);
}

TEST_F(CoreHelpers, PrinterNamesLeaveOutOurOwnAndSurviveGarbage)
{
    ModelContext &window = openedContext();
    // Scripted once ahead of the loop because the name has to hold for each case, while the
    // printer list is scripted anew every time.
    control().script("main_get_app_name_sync", {{"value", "Velthar"}}, -1);
    // Our own printer is the app name followed by " Printer". An empty answer, JSON that is no
    // list and broken JSON all give an empty list and no error.
    const std::pair<const char *, QStringList> cases[] = {
        {"", {}},
        {R"(["Office", "Velthar Printer", "Lab"])", {u"Office"_s, u"Lab"_s}},
        {R"({"not": "a list"})", {}},
        {"[garbage", {}},
    };
    for (const auto &[answer, expected] : cases) {
        control().script("main_get_printer_names", {{"value", answer}});
        EXPECT_EQ(getPrinterNames(window.platformFFI(), window.options()), expected) << answer;
    }
}

TEST_F(CoreHelpers, AuthorizationHeaderCarriesTheStoredToken)
{
    AppOptions &options = openedContext().options();
    control().script("main_get_local_option", {{"value", ""}});
    // Without a token the header is still sent, with nothing after "Bearer " and its blank.
    EXPECT_EQ(getHttpHeaders(options).value(u"Authorization"_s), u"Bearer "_s);
    // The options object stays the same and only the core's answer changes, so the token has to be
    // read afresh for each set of headers.
    control().script("main_get_local_option", {{"value", "t0k"}});
    EXPECT_EQ(getHttpHeaders(options).value(u"Authorization"_s), u"Bearer t0k"_s);
    EXPECT_EQ(control().lastArgs("main_get_local_option")["key"], "access_token");
}

TEST_F(CoreHelpers, CanBeBlockedByPermissionsOrAccessMode)
{
    ModelContext &window = openedContext();
    struct Case {
        const char *permissions;
        const char *accessMode;
        const char *allowModification;
        bool expected;
    };
    // A permission answer of "true" or "false" decides alone, whatever the other two say. Any
    // other answer, "odd" included, leaves it to the access mode: "view" blocks and "full" does
    // not. With another mode, or none, only "Y" for modification keeps it from being blocked.
    const Case cases[] = {
        {"true", "view", "", false},
        {"false", "full", "Y", true},
        {"", "view", "Y", true},
        {"", "full", "", false},
        {"", "", "", true},
        {"", "custom", "Y", false},
        {"odd", "custom", "N", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.permissions) + "/" + c.accessMode + "/" + c.allowModification);
        control().script("main_get_common", {{"value", c.permissions}});
        // This answer and the next belong to the same operation and are told apart only by their
        // order, mode first and modification second.
        control().script("main_get_option", {{"value", c.accessMode}});
        control().script("main_get_option", {{"value", c.allowModification}});
        EXPECT_EQ(testcore::resultOf(canBeBlocked(window.platformFFI(), &window)), c.expected);
    }
}

TEST_F(CoreHelpers, ShouldBeBlockedComparesTheMouseTime)
{
    ModelContext &window = openedContext();
    // Empty means no answer yet, which is different from false. The checks below give value_or the
    // wrong answer as its default, so a missing answer fails them.
    std::optional<bool> block;
    auto set = [&block](bool value) { block = value; };

    // The mouse time is compared with the moment the check began, 120 ms before it is read.
    auto check = [&](double mouseTime, std::function<QFuture<bool>()> allowed = {}) {
        block.reset();
        control().script("main_get_mouse_time", {{"value", mouseTime}});
        shouldBeBlocked(window.platformFFI(), clock(), &window, set, allowed);
        // The clock may move only once the timer is running, or the advance would pass without
        // firing it. A check that is refused early may answer without a timer, so an answer ends
        // the wait too.
        const bool asked = QTest::qWaitFor([&] { return clock().pendingTimers() > 0 || block; });
        EXPECT_TRUE(asked);
        clock().advance(120ms);
        EXPECT_TRUE(QTest::qWaitFor([&] { return block.has_value(); }));
    };
    const double now = double(clock().msecsSinceEpoch());
    check(now - 50);
    EXPECT_TRUE(block.value_or(false)) << "the mouse moved 50 ms before the check";
    check(now - 120);
    EXPECT_FALSE(block.value_or(true)) << "120 ms is already too long ago";
    check(0.0);
    EXPECT_FALSE(block.value_or(true));
    // The extra condition says no, so the answer is false although the mouse time is recent.
    check(now, [] { return QtFuture::makeReadyFuture(false); });
    EXPECT_FALSE(block.value_or(true));
    EXPECT_EQ(control().calls("main_check_mouse_time").size(), 3u) << "a failed check asks no more";
}

TEST_F(CoreHelpers, TabLabelsAddTheHostNameOnce)
{
    PlatformFFI &ffi = openedContext().platformFFI();
    struct Case {
        const char *alias;
        const char *record;
        const char *expected;
    };
    // The alias, or else the ID, comes first, and the host name follows after an @. "my pc"
    // already contains PC when case is ignored, so nothing is added, while "office" becomes
    // office@PC. A record that is empty, unreadable or without a host name leaves the name as it
    // is.
    const Case cases[] = {
        {"", R"({"info": {"hostname": "PC"}})", "123456789@PC"},
        {"my pc", R"({"info": {"hostname": "PC"}})", "my pc"},
        {"office", R"({"info": {"hostname": "PC"}})", "office@PC"},
        {"", R"({"info": {}})", "123456789"},
        {"", "not json", "123456789"},
        {"", "", "123456789"},
    };
    for (const Case &c : cases) {
        control().script("main_get_peer_sync", {{"value", c.record}});
        EXPECT_EQ(getDesktopTabLabel(ffi, u"123456789"_s, QString::fromLatin1(c.alias)),
            QString::fromLatin1(c.expected))
            << c.record;
    }
    // A link's key opens the session; it is no part of the name a tab or title shows.
    for (const char *id : {"123456789?key=s3cr3t", "123456789/r?key=s3cr3t"}) {
        control().script("main_get_peer_sync", {{"value", R"({"info": {"hostname": "PC"}})"}});
        // Only the part from the question mark on is dropped. The relay marker stays, so the
        // second link is expected as 123456789/r@PC.
        EXPECT_EQ(getDesktopTabLabel(ffi, QString::fromLatin1(id), QString()),
            QString::fromLatin1(id).section(u'?', 0, 0) + u"@PC"_s);
    }
}

TEST(PeerText, LongTextsAreCutWithANote)
{
    // This character takes two UTF-16 units, so the text built with it below has eleven. A cut
    // after ten would split the pair; the cut moves back to nine, and the note counts both units
    // as hidden.
    const QString emoji = u"\U0001F600"_s;
    const struct {
        QString text;
        PeerTextLimit limit;
        QString expected;
    } cases[] = {
        {u"short"_s, {10, 2}, u"short"_s},
        {u"0123456789"_s, {10, 2}, u"0123456789"_s},
        {u"0123456789ab"_s, {10, 2}, u"0123456789\n… (2 more characters not shown)"_s},
        {u"a\nb\nc\nd"_s, {100, 2}, u"a\nb\n… (4 more characters not shown)"_s},
        {u"abcdefghi"_s + emoji, {10, 2}, u"abcdefghi\n… (2 more characters not shown)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(boundedPeerText(c.text, c.limit), c.expected);
    }
    const QString huge(4 * 1024 * 1024, u'x');
    const QString bounded = boundedPeerText(huge, kMessageTextLimit);
    // The 64 characters are room for the note, which is added on top of the limit.
    EXPECT_LE(bounded.size(), kMessageTextLimit.characters + 64);
    // The text has 4194304 characters, so 4192304 hidden ones mean that 2000 were kept.
    EXPECT_TRUE(bounded.endsWith(u"(4192304 more characters not shown)"_s));
}

TEST_F(CoreHelpers, ConnectionTexts)
{
    // The test translation puts brackets around whatever was translated, so the expected texts
    // show that the stream type is added untranslated.
    control().config({{"translation", "test"}});
    PlatformFFI &ffi = openedContext().platformFFI();
    // The first flag stands for encryption and the second for a direct connection. "Relay" is
    // shown as TCP, other types appear as given, and an empty type adds no parentheses at all.
    EXPECT_EQ(getConnectionText(ffi, true, false, u"Relay"_s),
        u"[Relayed and encrypted connection] (TCP)"_s);
    EXPECT_EQ(
        getConnectionText(ffi, true, true, QString()), u"[Direct and encrypted connection]"_s);
    EXPECT_EQ(getConnectionText(ffi, false, true, u"UDP"_s),
        u"[Direct and unencrypted connection] (UDP)"_s);
    EXPECT_EQ(
        getConnectionText(ffi, false, false, QString()), u"[Relayed and unencrypted connection]"_s);
}

TEST_F(CoreHelpers, VideoRefreshWalksAllDisplaysInOrder)
{
    ModelContext &window = openedContext();
    const QUuid session = QUuid::createUuid();
    control().script("session_refresh", {{"value", nullptr}}, -1); // no such session in the core
    int displays = 3;
    // A current display of -1 stands for all of them, so each index from 0 up to the count is
    // refreshed in turn. Both values are passed as functions, to be asked by the helper itself.
    testcore::resultOf(sessionRefreshVideo(
        window.platformFFI(), &window, session, [] { return -1; },
        [&displays] { return displays; }));
    std::vector<int> refreshed;
    for (const auto &call : control().calls("session_refresh"))
        refreshed.push_back(call["args"]["display"]);
    EXPECT_EQ(refreshed, (std::vector<int> {0, 1, 2}));

    // Forgets the three calls above, so that the next count covers one run only.
    control().request({{"cmd", "clearCalls"}});
    // With a definite current display the count of three plays no part, and just that display is
    // refreshed.
    testcore::resultOf(sessionRefreshVideo(
        window.platformFFI(), &window, session, [] { return 1; }, [] { return 3; }));
    EXPECT_EQ(control().calls("session_refresh").size(), 1u);
    EXPECT_EQ(control().lastArgs("session_refresh")["display"], 1);
}

TEST_F(CoreHelpers, SessionCustomScaleComesFromItsUiOption)
{
    PlatformFFI &ffi = openedContext().platformFFI();
    const QUuid session = QUuid::createUuid();
    // An option that was never stored comes back as null and must read as 100 percent.
    control().script("session_get_ui_option", {{"value", nullptr}});
    EXPECT_EQ(testcore::resultOf(getSessionCustomScalePercent(ffi, session)), 100);
    control().script("session_get_ui_option", {{"value", "250"}});
    // The scale is the stored percentage divided by 100, so 250 gives 2.5.
    EXPECT_DOUBLE_EQ(testcore::resultOf(getSessionCustomScale(ffi, session)), 2.5);
    EXPECT_EQ(control().lastArgs("session_get_ui_option")["k"], "custom_scale_percent");
}

TEST_F(CoreHelpers, CompatibleUiModeOnWindows7Only)
{
    // 7601 lies in the w7 range of the table at the top and 22000 does not. With no build number
    // at all the mode stays off.
    facts().build = 7601;
    EXPECT_TRUE(useCompatibleUiMode(openedContext().platformFFI()));
    facts().build = 22000;
    EXPECT_FALSE(useCompatibleUiMode(openedContext().platformFFI()));
    facts().build.reset();
    EXPECT_FALSE(useCompatibleUiMode(openedContext().platformFFI()));
}

TEST_F(CoreHelpers, FingerprintsGoToTheClipboardWithAToast)
{
    control().config({{"translation", "test"}});
    ModelContext &window = openedContext();
    // A known text goes in first, so the next call can show that an empty fingerprint leaves the
    // clipboard alone.
    QGuiApplication::clipboard()->setText(u"before"_s);
    onCopyFingerprint(window, QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
    onCopyFingerprint(window, u"ab:cd"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"ab:cd"_s);
    // Both calls show a toast, in this order: the empty one just a note, the other the copied text
    // with the note on a second line.
    EXPECT_EQ(services().toasts, QStringList({u"[no fingerprints]"_s, u"ab:cd\n[Copied]"_s}));
}

TEST(SmallHelpers, LocalesHttpTextsAndIncomingOnlySizes)
{
    // Number, first and last entry are fixed together, so a locale that is added, lost or moved to
    // either end shows up here.
    EXPECT_EQ(supportedLocales().size(), 43);
    EXPECT_EQ(supportedLocales().first(), u"en-US"_s);
    EXPECT_EQ(supportedLocales().last(), u"hr"_s);
    EXPECT_TRUE(supportedLocales().contains(u"kz"_s) && supportedLocales().contains(u"vn"_s));
    // The byte 0xff never occurs in valid UTF-8. It becomes one replacement character, and the
    // text after it must survive. The blank behind it in the literal also ends the hex escape,
    // which would otherwise swallow the e.
    EXPECT_EQ(decodeHttpResponse(QByteArray("ok \xff end")), u"ok \uFFFD end"_s)
        << "malformed bytes replaced";
}

TEST_F(CoreHelpers, IncomingOnlyWindowSizes)
{
    StateGlobal &state = newContext().stateGlobal();
    EXPECT_EQ(state.incomingOnlyHomeSize(), QSize(291, 338));
    state.setIncomingOnlyHomeSize(QSize(300, 400));
    // The size comes back 11 wider and 38 higher than it was set: 300 by 400 gives 311 by 438.
    // Storing a returned size again would therefore make the window grow each time.
    EXPECT_EQ(state.incomingOnlyHomeSize(), QSize(311, 438));
    // The settings page has a size of its own that does not follow the home size set above.
    EXPECT_EQ(state.incomingOnlySettingsSize(), QSize(768, 600));
}
