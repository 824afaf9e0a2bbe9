// Input source, screens, pointer, rendering and local devices, as the settings choose them.

#include <functional>

#include <QUuid>

#include "QuorvaneMainOps.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;

// Reads back what the application is told about input sources, screens, capabilities and local
// devices, mostly after changing the setting behind it through control().config. Most answers are
// JSON text and are parsed before they are compared. Settings take effect on the next read, except
// for the input source, which is chosen again by mainInitInputSource. The mouse time likewise
// needs mainCheckMouseTime before mainGetMouseTime shows a new value.
class Devices : public StandinTest
{
};

TEST_F(Devices, TheInputSourceIsOneOfTheSupportedOnesAndIsKept)
{
    // Each source is itself an array whose first element is the name that the set and get calls
    // use.
    const auto sources = nlohmann::json::parse(mainOps().mainSupportedInputSource().toStdString());
    ASSERT_GE(sources.size(), 2u) << "two or more: the keyboard menu offers a choice";
    EXPECT_EQ(sources[1][0], "Input source 2");

    mainOps().mainInitInputSource();
    EXPECT_EQ(mainOps().mainGetInputSource(), u"Input source 2"_s)
        << "by default the application forwards the keys itself";
    testcore::resultOf(mainOps().mainSetInputSource(QUuid::createUuid(), u"Input source 1"_s));
    EXPECT_EQ(mainOps().mainGetInputSource(), u"Input source 1"_s);
    testcore::resultOf(mainOps().mainSetInputSource(QUuid::createUuid(), u"Input source 2"_s));
    EXPECT_EQ(mainOps().mainGetInputSource(), u"Input source 2"_s);
    // A name that is not offered is refused. The read after the restart then shows that the
    // refusal left the earlier choice in place.
    EXPECT_TRUE(
        testcore::errorOf(mainOps().mainSetInputSource(QUuid::createUuid(), u"Input source 9"_s)));
    restartStores();
    EXPECT_EQ(mainOps().mainGetInputSource(), u"Input source 2"_s);

    // The stored choice is missing from the new list, so initialising again has to replace it with
    // the one source on offer.
    control().config({{"input-sources", R"([["Only one","only_tip"]])"}});
    mainOps().mainInitInputSource();
    EXPECT_EQ(mainOps().mainGetInputSource(), u"Only one"_s)
        << "a source no longer offered is dropped";
}

TEST_F(Devices, ScreensComeFromTheDisplaysSetting)
{
    auto displays = nlohmann::json::parse(mainOps().mainGetDisplays().toStdString());
    ASSERT_EQ(displays.size(), 1u);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(nlohmann::json::parse(mainOps().mainGetMainDisplay().toStdString()),
        (nlohmann::json {{"w", 1920}, {"h", 1080}}));

    // The screen at 0,0 stands second in the list and is 2560 wide. Taking the first entry instead
    // would give 1280, and so be noticed.
    control().config(
        {{"displays", R"([{"x":-1280,"y":0,"w":1280,"h":1024},{"x":0,"y":0,"w":2560,"h":1440}])"}});
    displays = nlohmann::json::parse(mainOps().mainGetDisplays().toStdString());
    EXPECT_EQ(displays.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(mainOps().mainGetMainDisplay().toStdString())["w"], 2560)
        << "the primary screen is the one at the origin";

    // An empty list is a valid setting that means no screen, so the main display is empty text.
    // Only text that cannot be parsed brings back the default screen.
    control().config({{"displays", "[]"}});
    EXPECT_EQ(mainOps().mainGetMainDisplay(), QString());
    control().config({{"displays", "{oops"}});
    EXPECT_EQ(nlohmann::json::parse(mainOps().mainGetDisplays().toStdString()).size(), 1u)
        << "a broken setting falls back to the default screen";
}

TEST_F(Devices, CapabilityFlagsFollowTheirSettings)
{
    // Each row holds a setting, its value when unset, and a function that asks again on each call,
    // so that one row can be read before and after the change.
    struct Case {
        const char *setting;
        bool fallback;
        std::function<bool()> read;
    };
    const Case cases[] = {
        {"wayland", false, [&] { return mainOps().mainCurrentIsWayland(); }},
        {"use-texture-render", false, [&] { return mainOps().mainGetUseTextureRender(); }},
        {"gpu-texture-render", false, [&] { return mainOps().mainHasGpuTextureRender(); }},
        {"file-clipboard", true, [&] { return mainOps().mainHasFileClipboard(); }},
        {"audio-loopback", true, [&] { return mainOps().mainAudioSupportLoopback(); }},
        {"installed", false, [&] { return mainOps().mainIsInstalled(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(c.read(), c.fallback);
        // The setting is given the opposite of its default, so a flag that ignored its setting
        // would fail in the second check.
        control().config({{c.setting, c.fallback ? "0" : "1"}});
        EXPECT_EQ(c.read(), !c.fallback);
    }
}

TEST_F(Devices, PrintersSoundInputsAndPrivacyModes)
{
    const auto printers = nlohmann::json::parse(mainOps().mainGetPrinterNames().toStdString());
    EXPECT_NE(std::find(printers.begin(), printers.end(), "Velthar Printer"), printers.end())
        << "the application's own printer is listed, for the application to leave out";
    EXPECT_EQ(
        testcore::resultOf(mainOps().mainGetSoundInputs()), QStringList {u"Default Microphone"_s});
    // Both lists are replaced in one request; an empty list of privacy modes is answered as an
    // empty array and not as empty text.
    control().config({{"sound-inputs", R"(["Mic A","Mic B"])"}, {"privacy-mode-impls", "[]"}});
    EXPECT_EQ(
        testcore::resultOf(mainOps().mainGetSoundInputs()), (QStringList {u"Mic A"_s, u"Mic B"_s}));
    EXPECT_EQ(mainOps().mainSupportedPrivacyModeImpls(), u"[]"_s);
}

TEST_F(Devices, PointerConfinementAndTheLastMouseMove)
{
    // The answer tells whether the pointer is now confined, so a successful release also gives
    // false.
    EXPECT_TRUE(mainOps().mainClipCursor(0, 0, 800, 600, true));
    EXPECT_FALSE(mainOps().mainClipCursor(0, 0, 0, 0, false)) << "released";
    // The right and bottom edges, 10 and 10, lie before the left and top ones at 50, so the
    // rectangle has no area.
    EXPECT_FALSE(mainOps().mainClipCursor(50, 50, 10, 10, true))
        << "an empty rectangle confines nothing";
    EXPECT_TRUE(mainOps().mainSetCursorPosition(400, 300));
    control().config({{"cursor-position-fails", "1"}});
    EXPECT_FALSE(mainOps().mainSetCursorPosition(400, 300));

    testcore::resultOf(mainOps().mainCheckMouseTime());
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetMouseTime()), 0.0)
        << "no local mouse movement yet";
    // The move alone changes nothing that can be read: the time stays 0 until the second check
    // picks it up, and then equals atMs exactly.
    control().request({{"cmd", "localMouseMove"}, {"atMs", 1700000000123.0}});
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetMouseTime()), 0.0)
        << "reported after the next check";
    testcore::resultOf(mainOps().mainCheckMouseTime());
    EXPECT_EQ(testcore::resultOf(mainOps().mainGetMouseTime()), 1700000000123.0);
}
