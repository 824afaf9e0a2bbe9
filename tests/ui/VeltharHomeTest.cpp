// The branded home view: what the device tab shows for each ID and password, the copy
// confirmation on the window's clock, the connect tab's rule and what it sends, and both layout
// thresholds. With VELTHAR_SCREENSHOT_DIR set, the view is also saved there in both widths.

#include "ui/pages/home/VeltharHome.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModelTest.h"
#include "QuorvaneMainOps.h"
#include "binding/PlatformFFI.h"
#include "common/IdFormat.h"
#include "models/cm/ServerModel.h"
#include "models/window/WindowModels.h"
#include "ui/pages/home/ConnectBody.h"
#include "ui/pages/home/DeviceBody.h"
#include "ui/pages/home/VeltharParts.h"
#include "ui/pages/home/VeltharTexts.h"
#include "ui/theme/MyTheme.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Two groups of four bullets whatever the password is, so the mask does not give its length away:
// the six characters of k7x2pq are hidden behind the same eight bullets as the start text.
const QString kHidden = QString(4, QChar(0x2022)) + u' ' + QString(4, QChar(0x2022));

} // namespace

// Runs the whole home view on a real ServerModel with a scripted core. A test scripts an answer,
// has the model fetch it, then reads the labels and buttons by their object names. What the
// connect tab sends comes back through the callback given to the view and piles up in m_connects.
class HomeView : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_context = &openedContext();
        m_models = std::make_unique<WindowModels>(*m_context, nullptr);
        // The view reports a connection only through this callback, so no session is opened and
        // the test sees exactly the ID and password that were passed on.
        m_home = std::make_unique<VeltharHome>(
            model(), clock(), [this](const QString &id, const QString &password) {
                m_connects.append({id, password});
            });
        m_home->resize(1180, 700);
        m_home->show();
    }
    void TearDown() override
    {
        // The view was built on the server model inside m_models, so it has to be gone before the
        // models are.
        m_home.reset();
        m_models.reset();
        ModelTest::TearDown();
    }

    ServerModel &model() { return m_models->serverModel(); }
    VeltharHome &home() { return *m_home; }
    const QList<QPair<QString, QString>> &connects() const { return m_connects; }

    // Throws when no child has that name and type. GoogleTest then reports the missing name as a
    // failure of this one test, where a null pointer would bring down the whole run.
    template <class T> T &find(const char *name)
    {
        T *found = m_home->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no ") + name);
        return *found;
    }
    QString shown(const char *name) { return find<QLabel>(name).text(); }
    QPushButton &button(const char *name) { return find<QPushButton>(name); }

    void setId(const char *id)
    {
        // The answer has to be scripted before the model fetches, or the fetch would get whatever
        // was set up earlier.
        control().script("main_get_my_id", {{"value", id}});
        testcore::resultOf(model().fetchID());
    }
    /// From now on the core's one-time password, also for the model's own ticks.
    void setPassword(const char *password)
    {
        control().script("main_get_temporary_password", {{"value", password}}, 0);
        testcore::resultOf(model().updatePasswordModel());
    }
    void setOption(const QString &key, const QString &value)
    {
        testcore::resultOf(m_context->platformFFI().mainOps().mainSetOption(key, value));
    }

    // Switches first and then asks for the body. Tests call this again after leaving the tab
    // instead of keeping the old reference, since the tab starts afresh each time it is opened.
    ConnectBody &connectTab()
    {
        home().setCurrentTab(VeltharHome::Tab::connect);
        return *home().connectBody();
    }

private:
    ModelContext *m_context = nullptr;
    std::unique_ptr<WindowModels> m_models;
    std::unique_ptr<VeltharHome> m_home;
    QList<QPair<QString, QString>> m_connects;
};

TEST_F(HomeView, BeforeTheCoreAnswersTheIdIsDotsAndTheStartTextCountsAsAPassword)
{
    EXPECT_EQ(shown("idValue"), vetexts::kNoId);
    EXPECT_FALSE(button("idCopy").isEnabled());
    EXPECT_EQ(shown("passwordValue"), kHidden);
    EXPECT_TRUE(button("passwordCopy").isEnabled());
    EXPECT_EQ(button("passwordToggle").text(), vetexts::kShow);
    // The view starts with the password hidden, and the button names what a press will do. So it
    // says kShow while the bullets are up and kHide once the text is visible.
    button("passwordToggle").click();
    EXPECT_EQ(shown("passwordValue"), model().serverPasswd());
    EXPECT_EQ(button("passwordToggle").text(), vetexts::kHide);
    EXPECT_EQ(shown("statusText"), vetexts::kReady);
}

TEST_F(HomeView, TheCardsFollowTheIdAndThePassword)
{
    struct Case {
        const char *id;
        QString shownId;
        bool idCopies;
    };
    // Digits are grouped in threes from the right, so a short group can only come first: 1234
    // becomes "1 234". An ID with letters is shown as the dots of a missing one, and then there is
    // nothing to copy either.
    const Case ids[] = {
        {"123456789", u"123 456 789"_s, true},
        {"1234", u"1 234"_s, true},
        {"abcdef", vetexts::kNoId, false},
        {"", vetexts::kNoId, false},
    };
    for (const Case &c : ids) {
        SCOPED_TRACE(c.id);
        setId(c.id);
        EXPECT_EQ(shown("idValue"), c.shownId);
        EXPECT_EQ(button("idCopy").isEnabled(), c.idCopies);
    }

    setPassword("k7x2pq");
    EXPECT_EQ(shown("passwordValue"), kHidden);
    button("passwordToggle").click();
    EXPECT_EQ(shown("passwordValue"), u"k7x2pq"_s);
    // Setting the option changes nothing on screen by itself. The model reads it in the update
    // that follows, and only then does the card drop the password.
    setOption(u"approve-mode"_s, u"click"_s);
    testcore::resultOf(model().updatePasswordModel());
    EXPECT_EQ(shown("passwordValue"), vetexts::kNoPassword) << "no password may be used";
    EXPECT_FALSE(button("passwordCopy").isEnabled());
    // The password was left visible above, so this press hides it and the button offers kShow
    // again. The toggle keeps its own state even while there is no password to show.
    button("passwordToggle").click();
    EXPECT_EQ(button("passwordToggle").text(), vetexts::kShow) << "the toggle works without one";
}

TEST_F(HomeView, CopiesGoToTheClipboardWithoutBlanksAndConfirmFor1400ms)
{
    setId("123456789");
    setPassword("k7x2pq");
    button("idCopy").click();
    // The card shows "123 456 789", but the clipboard gets the ID without the blanks put in for
    // reading.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"123456789"_s);
    EXPECT_EQ(button("idCopy").text(), vetexts::kCopied);
    EXPECT_EQ(button("passwordCopy").text(), vetexts::kCopy);

    // The ID is copied at 0 ms and the password at 1000 ms, so the confirmation must last until
    // 2400 ms. The next step stops at 2399 ms. Had the first press's time kept running, it would
    // have cleared the card at 1400 ms, well before that check.
    clock().advance(1000ms);
    button("passwordCopy").click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"k7x2pq"_s);
    EXPECT_EQ(button("idCopy").text(), vetexts::kCopy) << "the confirmation moved";
    EXPECT_EQ(button("passwordCopy").text(), vetexts::kCopied);
    clock().advance(VeltharHome::kCopiedFor - 1ms);
    EXPECT_EQ(home().copiedCard(), u"password"_s) << "1400 ms from the second press";
    clock().advance(1ms);
    EXPECT_TRUE(home().copiedCard().isEmpty());
    EXPECT_EQ(button("passwordCopy").text(), vetexts::kCopy);
}

TEST_F(HomeView, TheConnectButtonWantsSixDigitsAndAPassword)
{
    // The fields ready and sent are separate because an enabled button does not promise a
    // connection. A case that is ready but sends nothing is one that the press refuses with a
    // message.
    struct Case {
        const char *typed;
        QString password;
        bool ready;
        std::optional<QPair<QString, QString>> sent;
    };
    // A password of blanks alone does not make the button ready, yet blanks around other
    // characters are sent unchanged. The ID loses its grouping blanks on the way out, while a
    // suffix such as /r stays.
    const Case cases[] = {
        {"12345", u"pw"_s, false, {}},
        {"123456", u""_s, false, {}},
        {"123456", u"   "_s, false, {}},
        // The password goes as typed, blanks included.
        {"123456", u" a "_s, true, QPair<QString, QString>(u"123456"_s, u" a "_s)},
        {"123 456 789", u"pw"_s, true, QPair<QString, QString>(u"123456789"_s, u"pw"_s)},
        {"123456789/r", u"pw"_s, true, QPair<QString, QString>(u"123456789/r"_s, u"pw"_s)},
        // Six digits with a letter among them: refused with a message, never stripped.
        {"123a456", u"pw"_s, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A detour over the device tab empties the fields. Without it, each ID would be typed
        // behind the one from the case before.
        home().setCurrentTab(VeltharHome::Tab::device);
        ConnectBody &body = connectTab();
        // The ID is typed key by key so that the field's grouping runs on every character, as it
        // does for a user.
        QTest::keyClicks(&body.idField(), QString::fromLatin1(c.typed));
        body.passwordField().setText(c.password);
        EXPECT_EQ(body.connectButton().isEnabled(), c.ready);
        // The list keeps growing over the cases, so each case is judged by what it added.
        const qsizetype before = connects().size();
        // Return is pressed in the cases that are not ready too. It must not get round the
        // disabled button.
        QTest::keyClick(&body.passwordField(), Qt::Key_Return);
        if (c.sent) {
            ASSERT_EQ(connects().size(), before + 1);
            EXPECT_EQ(connects().back(), *c.sent);
        } else {
            EXPECT_EQ(connects().size(), before);
        }
        // A message is expected only when the button was ready and nothing was sent, as for
        // "123a456". "12345" is also not sent, but there the disabled button says enough and the
        // field stays without an error.
        EXPECT_EQ(!body.idError().isEmpty(), c.ready && !c.sent);
    }
}

TEST_F(HomeView, TheIdFieldGroupsAsTypedAndTheTabStartsAfreshEachTime)
{
    ConnectBody &body = connectTab();
    QTest::keyClicks(&body.idField(), u"1234567"_s);
    // Seven digits and two blanks make nine characters, and the cursor has to stand at 9. If it
    // stayed behind when a blank was put in, the next digit would land in the middle of the
    // number.
    EXPECT_EQ(body.idField().text(), u"1 234 567"_s);
    EXPECT_EQ(body.idField().cursorPosition(), body.idField().text().size());
    EXPECT_TRUE(body.isObscured());
    EXPECT_EQ(body.passwordField().echoMode(), QLineEdit::Password);
    // The eye is an action inside the line edit, not a button of its own, so it is found by its
    // object name and triggered.
    body.passwordField().findChild<QAction *>(u"passwordEye"_s)->trigger();
    EXPECT_EQ(body.passwordField().echoMode(), QLineEdit::Normal);

    home().setCurrentTab(VeltharHome::Tab::device);
    ConnectBody &again = connectTab();
    EXPECT_TRUE(again.idField().text().isEmpty());
    EXPECT_TRUE(again.isObscured());
    EXPECT_EQ(shown("eyebrow"), vetexts::kEyebrowConnect);
    EXPECT_EQ(shown("title"), vetexts::kTitleConnect);
}

TEST_F(HomeView, TheStatusShowsAnOpenSession)
{
    // The client arrives as JSON text under the "client" key. It describes one authorized client
    // that is not disconnected, and that alone turns the status from kReady to kSessionOpen.
    model().addConnection({{u"client"_s,
        uR"({"id":1,"authorized":true,"is_file_transfer":false,"is_view_camera":false,
        "port_forward":"","name":"a","peer_id":"5","keyboard":true,"clipboard":true,"audio":true,
        "file":true,"restart":true,"recording":true,"block_input":true,"disconnected":false,
        "from_switch":false,"in_voice_call":false,"incoming_voice_call":false})"_s}});
    EXPECT_EQ(shown("statusText"), vetexts::kSessionOpen);
}

TEST_F(HomeView, TheMainErrorShowsAsPlainTextAndGoesWhenTheCoreClearsIt)
{
    // The reference is kept over all the updates below, so the view must hide and show this one
    // label and not replace it.
    auto &line = find<QLabel>("mainError");
    EXPECT_TRUE(line.isHidden()) << "nothing wrong at start";
    control().script("main_get_error", {{"value", "Cannot write <config>"}});
    testcore::resultOf(model().updateMainError());
    EXPECT_FALSE(line.isHidden());
    // The angle brackets have to be escaped in the label's text. Read as markup, <config> would be
    // taken for an unknown tag and disappear from the message.
    EXPECT_TRUE(line.text().contains(u"Cannot write &lt;config&gt;"_s))
        << line.text().toStdString();
    control().script("main_get_error", {{"value", ""}});
    testcore::resultOf(model().updateMainError());
    EXPECT_TRUE(line.isHidden());
}

TEST(HomeLayout, BothBodiesSwitchAtTheirThresholds)
{
    struct Case {
        QSize size;
        bool sideBySide;
    };
    // The connect body needs both a width of 820 and a height of 320. The first two sizes miss one
    // of these by a single pixel each, and the third meets both exactly.
    const Case connect[]
        = {{{819, 400}, false}, {{820, 319}, false}, {{820, 320}, true}, {{1000, 500}, true}};
    for (const Case &c : connect) {
        // Packs the size into one number for the failure message: 820 by 319 appears as 8200319.
        SCOPED_TRACE(c.size.width() * 10000 + c.size.height());
        ConnectBody body;
        body.resize(c.size);
        // Qt holds back the resize event of a hidden widget until it is shown, so the layout is
        // decided only here.
        body.show();
        EXPECT_EQ(body.isSideBySide(), c.sideBySide);
    }
    // For the device body only the width is put to the test, with the change at 760.
    const Case device[] = {{{759, 400}, false}, {{760, 400}, true}};
    for (const Case &c : device) {
        SCOPED_TRACE(c.size.width());
        DeviceBody body;
        body.resize(c.size);
        body.show();
        EXPECT_EQ(body.isSideBySide(), c.sideBySide);
    }
}

TEST_F(HomeView, LooksTheSameInBothThemes)
{
    setId("123456789");
    setPassword("k7x2pq");
    const QString dir = qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR");
    QImage pictures[2];
    int index = 0;
    // Each round takes its picture before anything is saved, always at the same size and on the
    // device tab, so the theme is the only difference between the two. Light goes to index 0 and
    // dark to index 1.
    for (const Theme *theme : {&MyTheme::lightTheme(), &MyTheme::darkTheme()}) {
        MyTheme::apply(*theme);
        // The saving branch leaves the window at another size, so every round has to set this one
        // again.
        home().resize(1180, 700);
        // Lets the pending layout and style changes happen before the picture is taken.
        QCoreApplication::processEvents();
        pictures[index] = home().grab().toImage();
        if (!dir.isEmpty()) {
            pictures[index].save(
                QDir(dir).filePath(theme->dark ? u"view-dark.png"_s : u"view-light.png"_s));
            // A width of 700 is below the device body's threshold of 760, so this picture shows
            // the stacked layout.
            home().resize(700, 640);
            QCoreApplication::processEvents();
            home().grab().save(QDir(dir).filePath(
                theme->dark ? u"view-narrow-dark.png"_s : u"view-narrow-light.png"_s));
            home().setCurrentTab(VeltharHome::Tab::connect);
            // The first width leaves room for the two columns of the connect tab. The second, 760,
            // is below its threshold of 820 and gives the stacked form.
            for (const QSize size : {QSize(1180, 700), QSize(760, 700)}) {
                home().resize(size);
                QCoreApplication::processEvents();
                home().grab().save(QDir(dir).filePath(u"view-connect-%1.png"_s.arg(size.width())));
            }
            // The next round has to start on the device tab, or its picture would show the other
            // tab and the comparison at the end would fail.
            home().setCurrentTab(VeltharHome::Tab::device);
        }
        ++index;
    }
    // The theme is applied to the application and not to this view, so it would stay dark for the
    // tests that run afterwards.
    MyTheme::apply(MyTheme::lightTheme());
    EXPECT_EQ(pictures[0], pictures[1]) << "the branded view keeps its own light look";
}
