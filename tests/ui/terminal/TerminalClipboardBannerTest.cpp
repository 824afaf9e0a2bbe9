// The clipboard consent banner over a terminal window: it shows the request's buttons, works
// them through the window's consent, and goes once the request is settled. With
// VELTHAR_SCREENSHOT_DIR set, it is saved there in both themes and both kinds as
// terminal-clipboard-banner-<theme>-<kind>.png.

#include "ui/terminal/TerminalClipboardBanner.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "WindowTest.h"
#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/terminal/SessionTerminal.h"
#include "models/terminal/TerminalClipboardConsent.h"
#include "models/terminal/TerminalConnectionManager.h"
#include "models/window/DesktopTabController.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;

namespace {

// Drives a real clipboard consent over a window context whose single terminal does nothing. A
// blocked write enters through blocked(), the consent answers with a notice request, and the
// handler connected in SetUp turns that into a banner over m_window. Clicks on the banner's
// buttons go back into the consent, whose clipboard writer is replaced by one that appends to
// `writes`. A test therefore reads the outcome from two shared places: `banner`, which becomes
// null once the widget is destroyed, and `writes`.
const QString kBannerPeer = u"123456789"_s;
const QString kBannerTab = u"123456789_1"_s;

// Stands in for a terminal session so that a model can be registered without a shell: responses
// are dropped, and opening reports completion at once instead of waiting for a peer.
class QuietTerminal : public SessionTerminal
{
public:
    using SessionTerminal::SessionTerminal;
    void dispose() override { }
    void handleTerminalResponse(const QJsonObject &) override { }
    QFuture<void> openTerminal(bool) override { return async::done(); }
};

// Translates just the key whose full sentence matters to the banner's width and height; other keys
// come back unchanged.
QString bannerLabel(const QString &key)
{
    return key == "terminal-clipboard-write-tip"_L1
        ? u"A program in this terminal wants to copy text to your clipboard."_s
        : key;
}

} // namespace

class TerminalClipboardBannerTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The options go in before the window is opened, so the connection made below already
        // finds them.
        control().config({{"demo-password", "secret"}});
        WindowContext &window = openedWindow(u"terminal"_s);
        m_context = &window;
        // The tab's key must equal kBannerTab, because blocked() names the same key as the origin
        // of its write.
        auto *tabs = new DesktopTabController(DesktopTabType::terminal, window, &window);
        window.registry().put(tabs);
        TabInfo tab;
        tab.key = kBannerTab;
        tab.label = kBannerPeer + u" #1"_s;
        tabs->add(tab);
        m_connections = &TerminalConnectionManager::of(window);
        m_ffi = &m_connections->getConnection(kBannerPeer, {}, false, false, {}, {});
        // Registered under id 1, the same id that blocked() passes along with the peer and the tab
        // key.
        m_ffi->registerTerminalModel(1, new QuietTerminal(&window));
        m_consent = std::make_unique<TerminalClipboardConsent>(window, *m_connections);
        // Replaces the writer so that the system clipboard stays untouched. The ready `true` tells
        // the consent that the write succeeded.
        m_consent->setClipboardWriter([this](const QString &text) {
            writes.append(text);
            return async::ready(true);
        });
        // The banner is created by the consent's own signal, so a test that finds `banner` set has
        // also shown that the notice was requested.
        QObject::connect(m_consent.get(), &TerminalClipboardConsent::noticeRequested,
            [this](const TerminalClipboardNoticeRequest &) {
                banner = TerminalClipboardBanner::show(m_window.get(), *m_consent, bannerLabel);
            });

        m_window = std::make_unique<QWidget>();
        m_window->resize(820, 420);
        auto *shell = new QPlainTextEdit(m_window.get());
        shell->setGeometry(m_window->rect());
        shell->setPlainText(u"user@office-pc:~$ vim notes.txt"_s);
        shell->setStyleSheet(u"background: #1E1E1E; color: #CCCCCC; font-family: monospace;"_s);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window goes first: the banner is its child and was given a reference to the consent, so
    // the consent has to outlive it. The connection is closed before the base class takes down the
    // context it came from, and skipped if it was not made or is already closed.
    void TearDown() override
    {
        m_window.reset();
        m_consent.reset();
        if (m_ffi && !m_ffi->isClosed())
            testcore::resultOf(m_ffi->close());
        WindowTest::TearDown();
    }

    void blocked(const QString &text)
    {
        m_consent->handleTerminalClipboardWriteBlocked({kBannerPeer, kBannerTab, 1}, text);
    }
    // Waits for the option to be stored, so a blocked() that follows sees the new value.
    void setOption(const QString &value)
    {
        testcore::resultOf(
            m_context->options().setLocalOption(u"allow-terminal-clipboard-write"_s, value));
    }
    void saveScreenshot(const QString &name)
    {
        if (!qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR"))
            return;
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        EXPECT_TRUE(m_window->grab().save(dir.filePath(name)));
    }

    QStringList writes;
    // A QPointer clears itself when the banner is destroyed, which lets the tests wait for
    // isNull() without touching a dead widget.
    QPointer<TerminalClipboardBanner> banner;

private:
    std::unique_ptr<QWidget> m_window;
    WindowContext *m_context = nullptr;
    TerminalConnectionManager *m_connections = nullptr;
    FFI *m_ffi = nullptr;
    std::unique_ptr<TerminalClipboardConsent> m_consent;
};

TEST_F(TerminalClipboardBannerTest, EnableWritesAndTheBannerGoes)
{
    blocked(u"copied on the peer"_s);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->negativeButton()->text(), u"Decline"_s);
    EXPECT_EQ(banner->positiveButton()->text(), u"Enable"_s);
    EXPECT_TRUE(banner->positiveButton()->isEnabled());
    EXPECT_EQ(banner->y(), 12) << "along the top of the window";

    // A second blocked write while the banner is up must reuse or replace it. The later text also
    // supersedes the earlier one, which the final check on `writes` relies on.
    blocked(u"second"_s);
    EXPECT_EQ(banner->parentWidget()->findChildren<TerminalClipboardBanner *>().size(), 1)
        << "one banner at a time";

    // The click settles the request, but the banner is destroyed through the event loop, hence the
    // wait rather than a direct check.
    QTest::mouseClick(banner->positiveButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return banner.isNull(); }));
    EXPECT_EQ(writes, QStringList {u"second"_s});
}

TEST_F(TerminalClipboardBannerTest, DismissClosesAOneTimeCopy)
{
    // With the option already at "Y" the same blocked write offers a one-time copy, so the two
    // buttons carry other texts than in the asking case.
    setOption(u"Y"_s);
    blocked(u"text"_s);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->negativeButton()->text(), u"Dismiss"_s);
    EXPECT_EQ(banner->positiveButton()->text(), u"Copy to clipboard"_s);
    QTest::mouseClick(banner->negativeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return banner.isNull(); }));
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(TerminalClipboardBannerTest, LooksRightInBothThemes)
{
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        MyTheme::apply(*theme);
        for (const QString &option : {QString(), u"Y"_s}) {
            setOption(option);
            blocked(u"text"_s);
            ASSERT_TRUE(banner);
            // One turn of the event loop lets pending layout and style changes land before the
            // picture is taken and the size is measured.
            QTest::qWait(0);
            saveScreenshot(u"terminal-clipboard-banner-%1-%2.png"_s.arg(
                theme->dark ? u"dark"_s : u"light"_s, option.isEmpty() ? u"ask"_s : u"copy"_s));
            EXPECT_GE(banner->width(), 600);
            EXPECT_LE(banner->height(), 80);
            // The request is left unanswered here, so the banner is removed by hand. Waiting until
            // it is gone ensures that the next pass checks a new banner in its own theme and kind.
            banner->deleteLater();
            EXPECT_TRUE(QTest::qWaitFor([this] { return banner.isNull(); }));
        }
    }
}
