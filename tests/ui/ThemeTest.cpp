// The theme: the stored preference, changeDarkMode in the main window (ordinary and custom
// client) and in the others, following the system, open windows following a change, the
// colour sets.

#include <QLabel>
#include <QPromise>
#include <QTest>

#include "QuorvaneMainOps.h"
#include "WindowTest.h"
#include "common/Async.h"
#include "platform/ColorScheme.h"
#include "ui/theme/MyTheme.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/ThemeCrossFade.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class FakeColorScheme : public ColorScheme
{
public:
    bool dark = false;

    bool isDark() const override { return dark; }
    // The value is stored before the signal goes out, so a receiver that calls isDark() already
    // sees it. The signal is sent even if nothing changed, which lets a test announce the same
    // look again.
    void set(bool value)
    {
        dark = value;
        Q_EMIT changed(value);
    }
};

class ThemeTest : public WindowTest
{
protected:
    QString storedTheme() { return mainOps().mainGetLocalOption(u"theme"_s); }
    // Waits for the core's answer, so a read that follows cannot meet the old value.
    void store(const QString &value)
    {
        testcore::resultOf(mainOps().mainSetLocalOption(u"theme"_s, value));
    }

    // As a fixture member it outlives each WindowTheme the tests create on their stack with a
    // reference to it.
    FakeColorScheme m_system;
};

} // namespace

TEST_F(ThemeTest, EachStoredPreferenceReadsAsItsMode)
{
    WindowContext &window = openedWindow();
    // Only the exact words "light" and "dark" fix a mode. Another case, a trailing space or an
    // unknown word falls back to the system's look.
    const struct {
        QString stored;
        ThemeMode preference;
    } cases[] = {
        {u"light"_s, ThemeMode::light},
        {u"dark"_s, ThemeMode::dark},
        {QString(), ThemeMode::system},
        {u"system"_s, ThemeMode::system},
        {u"Dark"_s, ThemeMode::system},
        {u"LIGHT"_s, ThemeMode::system},
        {u"dark "_s, ThemeMode::system},
        {u"Y"_s, ThemeMode::system},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        store(c.stored);
        EXPECT_EQ(MyTheme::getThemeModePreference(window.options()), c.preference);
        for (const bool systemDark : {false, true}) {
            m_system.dark = systemDark;
            // A fixed preference wins over either system look; only the system mode takes the
            // value from the fake.
            const ThemeMode expected = c.preference != ThemeMode::system ? c.preference
                : systemDark                                             ? ThemeMode::dark
                                                                         : ThemeMode::light;
            EXPECT_EQ(MyTheme::currentThemeMode(window.options(), m_system), expected);
        }
    }
}

TEST_F(ThemeTest, TheMainWindowStoresAndAnnouncesItsChoice)
{
    // The two builds differ only for the system mode: an ordinary one stores an empty value and a
    // custom client the word "system". The announcement says "system" in both.
    const struct {
        bool customClient;
        ThemeMode mode;
        QString stored;
        QString announced;
    } cases[] = {
        {false, ThemeMode::light, u"light"_s, u"light"_s},
        {false, ThemeMode::dark, u"dark"_s, u"dark"_s},
        {false, ThemeMode::system, QString(), u"system"_s},
        {true, ThemeMode::light, u"light"_s, u"light"_s},
        {true, ThemeMode::dark, u"dark"_s, u"dark"_s},
        {true, ThemeMode::system, u"system"_s, u"system"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.customClient ? "custom client, " : "ordinary build, ")
            + toShortString(c.mode).toStdString());
        // Has to be set before the window is opened, or the window would work with the previous
        // row's flag.
        control().config({{"custom-client", c.customClient ? "1" : "0"}});
        WindowContext &window = openedWindow(); // a fresh window asks the build flags again
        // Starts from a value that no row expects, so a choice that is never stored cannot pass.
        // For the ordinary system mode it also shows that the old value is cleared.
        store(u"something else"_s);
        WindowTheme theme(window.options(), m_system);
        QStringList announced;
        theme.setMainWindow([&announced](const QString &mode) {
            announced.append(mode);
            return async::done();
        });
        testcore::resultOf(theme.changeDarkMode(c.mode));
        EXPECT_EQ(theme.mode(), c.mode);
        EXPECT_EQ(storedTheme(), c.stored);
        EXPECT_EQ(announced, QStringList {c.announced});
        EXPECT_EQ(MyTheme::getThemeModePreference(window.options()), c.mode)
            << "reads back as chosen";
    }
}

TEST_F(ThemeTest, TheMainWindowAnnouncesOnlyOnceTheCoreStoredTheChoice)
{
    WindowContext &window = openedWindow();
    WindowTheme theme(window.options(), m_system);
    // The test and the callback both need the promise, and a QPromise cannot be copied, so they
    // share it. The test can then decide when the announcement ends.
    auto announced = std::make_shared<QPromise<void>>();
    theme.setMainWindow([announced](const QString &) {
        announced->start();
        return announced->future();
    });
    const QFuture<void> changed = theme.changeDarkMode(ThemeMode::dark);
    EXPECT_TRUE(MyTheme::current().dark) << "the look changes at once";
    control().barrier();
    // The change counts as finished only when the announcement's own future is, and that is still
    // open here.
    EXPECT_FALSE(changed.isFinished());
    announced->finish();
    testcore::resultOf(changed);
}

TEST_F(ThemeTest, OtherWindowsSwitchOnlyThemselves)
{
    WindowContext &window = openedWindow(u"file-transfer"_s);
    store(u"light"_s);
    // No setMainWindow() call follows, and that is what makes this one of the other windows: the
    // choice changes its look but is neither stored nor announced.
    WindowTheme theme(window.options(), m_system);
    testcore::resultOf(theme.changeDarkMode(ThemeMode::dark));
    EXPECT_EQ(theme.mode(), ThemeMode::dark);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(storedTheme(), u"light"_s);
    EXPECT_TRUE(control().calls("main_change_theme").empty());
}

TEST_F(ThemeTest, SystemModeFollowsTheSystemsLook)
{
    WindowContext &window = openedWindow();
    // Starts from the opposite of what the system reports next, so a theme that follows too early
    // would be seen turning light.
    MyTheme::apply(MyTheme::darkTheme());
    WindowTheme followsSystem(window.options(), m_system);
    QList<bool> changes;
    QObject::connect(
        &followsSystem, &WindowTheme::darkChanged, [&changes](bool dark) { changes.append(dark); });
    m_system.set(false);
    EXPECT_TRUE(MyTheme::current().dark) << "a window still starting changes nobody's look";

    // From here on the window follows the system. This call gives the first false in the list of
    // changes; the system's signal before it left no entry.
    followsSystem.loadPreference(); // nothing stored: the system's look
    EXPECT_FALSE(MyTheme::current().dark);
    m_system.set(true);
    EXPECT_TRUE(MyTheme::current().dark);
    m_system.set(false);
    EXPECT_FALSE(MyTheme::current().dark);
    EXPECT_EQ(changes, (QList<bool> {false, true, false}));

    testcore::resultOf(followsSystem.changeDarkMode(ThemeMode::dark));
    // Reports a light system once more; a window that still followed it would leave the dark look
    // just chosen.
    m_system.set(false);
    EXPECT_TRUE(MyTheme::current().dark) << "a fixed mode ignores the system";
}

TEST_F(ThemeTest, AChangeOfLookCrossFadesFromTheOldLookOver200Ms)
{
    WindowContext &window = openedWindow();
    store(u"light"_s);
    WindowTheme theme(window.options(), m_system);
    theme.loadPreference();
    QWidget shown;
    // Makes the plain widget paint its palette's window colour, which is the colour the pixel
    // checks read.
    shown.setAutoFillBackground(true);
    shown.resize(200, 100);
    shown.show();
    // The signal comes before the palette changes, so the fade can still take its picture of the
    // old look.
    QObject::connect(&theme, &WindowTheme::aboutToChangeDark, &shown,
        [&] { ThemeCrossFade::start(shown, clock()); });
    // Renders the widget with its children, so the pixel includes the fade lying over it.
    const auto centre = [&shown] { return shown.grab().toImage().pixelColor(100, 50).rgba(); };
    const QRgb light = centre();

    testcore::resultOf(theme.changeDarkMode(ThemeMode::dark));
    auto *fade = shown.findChild<ThemeCrossFade *>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(centre(), light) << "the old look first";
    clock().advance(100ms);
    const QRgb halfway = centre();
    EXPECT_NE(halfway, light);
    EXPECT_LT(qRed(halfway), qRed(light)) << "on its way to the dark look";
    // The remaining 100 ms and a little more, so that the last frame is surely reached.
    clock().advance(120ms);
    // Deferred deletions do not run by themselves while no event loop is running, so they are sent
    // here before the fade is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.findChild<ThemeCrossFade *>(), nullptr) << "gone once done";
    EXPECT_EQ(centre(), 0xFF18191Eu);

    testcore::resultOf(theme.changeDarkMode(ThemeMode::dark));
    EXPECT_EQ(shown.findChild<ThemeCrossFade *>(), nullptr) << "the same look: no fade";
}

// Labels inside two separate windows are checked, so the change has to reach child widgets and not
// just the windows themselves.
TEST(Theme, OpenWindowsFollowAChangeAtOnce)
{
    MyTheme::apply(MyTheme::lightTheme());
    QWidget first;
    QWidget second;
    auto *firstLabel = new QLabel(u"a"_s, &first);
    auto *secondLabel = new QLabel(u"b"_s, &second);
    first.show();
    second.show();
    const auto text = [](QWidget *widget) { return widget->palette().color(QPalette::WindowText); };
    EXPECT_EQ(text(firstLabel), MyTheme::lightTheme().colors.text);

    MyTheme::apply(MyTheme::darkTheme());
    EXPECT_EQ(text(firstLabel), MyTheme::darkTheme().colors.text);
    EXPECT_EQ(text(secondLabel), MyTheme::darkTheme().colors.text);
    EXPECT_EQ(first.palette().color(QPalette::Window).rgba(), 0xFF18191E);
    auto *late = new QLabel(u"late"_s, &second);
    late->show();
    EXPECT_EQ(text(late), MyTheme::darkTheme().colors.text) << "widgets made later take it too";

    // Checks the way back and leaves the light look in place for whatever runs next in this
    // process.
    MyTheme::apply(MyTheme::lightTheme());
    EXPECT_EQ(first.palette().color(QPalette::Window).rgba(), 0xFFFFFFFF);
}

TEST(Theme, ColourSetsBlendFromOneToTheOther)
{
    const ColorThemeExtension &light = ColorThemeExtension::light();
    const ColorThemeExtension &dark = ColorThemeExtension::dark();
    // At 0 and 1 the blend must equal the end sets exactly, in every colour, so a member left out
    // of lerp() shows up here if its light and dark values differ.
    EXPECT_EQ(light.lerp(dark, 0), light);
    EXPECT_EQ(light.lerp(dark, 1), dark);
    EXPECT_EQ(light.toastBackground.rgba(), 0x99000000u);
    EXPECT_EQ(dark.toastText.rgba(), 0xFF000000u);
    // Alpha is blended like the other channels, and halves are rounded up: 255 * 0.5 = 127.5
    // becomes 128.
    EXPECT_EQ(
        lerpColor(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5), QColor(128, 128, 128, 128));
    EXPECT_EQ(TabbarTheme::light().lerp(TabbarTheme::dark(), 0), TabbarTheme::light());
    EXPECT_EQ(TabbarTheme::light().lerp(TabbarTheme::dark(), 1), TabbarTheme::dark());

    EXPECT_EQ(MyTheme::lightTheme().dialogMask.rgba(), 0x1F000000u);
    EXPECT_EQ(MyTheme::darkTheme().dialogMask.rgba(), 0x73000000u);
    // The first argument is dragging and the second hovering, so the three calls cover a dragged,
    // a hovered and an idle thumb.
    const ScrollbarTheme &scrollbar = MyTheme::darkTheme().scrollbar;
    EXPECT_EQ(scrollbar.thumbColor(true, true).rgba(), 0xFFF5F5F5u) << "dragging wins";
    EXPECT_EQ(scrollbar.thumbColor(false, true).rgba(), 0xFFE0E0E0u);
    EXPECT_EQ(scrollbar.thumbColor(false, false).rgba(), 0xFF9E9E9Eu);
}
