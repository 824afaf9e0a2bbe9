// Which sections the display menu shows for each view style and for camera sessions, and
// which radios keep the menu open.

#include "models/toolbar/display/DisplayMenuSections.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using displaymenu::Section;

namespace {

// Checks the pure rules that turn a set of session facts into an ordered list of menu sections,
// and those that decide whether a radio closes the menu. No session runs here: each case starts
// from the facts of an ordinary remote control session built below, changes a few of them, and
// compares the outcome. Since whole lists are compared in the first test, a section that is
// missing, extra or out of order fails the case.
displaymenu::Facts remoteControl(const QString &viewStyle)
{
    displaymenu::Facts facts;
    facts.viewStyle = viewStyle;
    // Not edge scrolling, so the thickness row stays away unless a case asks for it.
    facts.scrollStyle = u"scrollauto"_s;
    // These three say that the builders of the codec, cursor and toggle groups had something to
    // offer; a group without entries loses its section.
    facts.codecEntries = true;
    facts.cursorEntries = true;
    facts.toggleEntries = true;
    return facts;
}

} // namespace

TEST(DisplayMenuSections, SectionsByViewStyleAndSessionKind)
{
    // Built on "original" so that the scroll style section is expected. Against the plain
    // "original" row, a camera session loses the resolution and the cursor toggles, although the
    // cursor entries are still set.
    displaymenu::Facts camera = remoteControl(u"original"_s);
    camera.remoteControl = false;
    camera.virtualDisplayMenu = true; // none of these reach a camera session
    camera.peerSupportsPrivacyMode = true;
    camera.privacyModeEntries = 1;
    // Differs from the plain "custom" row in this one fact, which adds the edge thickness directly
    // after the scroll style.
    displaymenu::Facts edge = remoteControl(u"custom"_s);
    edge.scrollStyle = u"scrolledge"_s;
    displaymenu::Facts bare = remoteControl(u"adaptive"_s);
    // The divider before the toggles does not depend on them: in this case it is expected as the
    // last section.
    bare.codecEntries = bare.cursorEntries = bare.toggleEntries = false;

    // The scroll style shows for "original" and "custom" but not for "adaptive". An empty style is
    // laid out like "adaptive".
    const struct {
        const char *what;
        displaymenu::Facts facts;
        QList<Section> sections;
    } cases[] = {
        {"adaptive", remoteControl(u"adaptive"_s),
            {Section::adjustWindow, Section::viewStyle, Section::viewStyleDivider,
                Section::imageQuality, Section::codec, Section::resolution, Section::cursorToggles,
                Section::divider, Section::toggles}},
        {"original", remoteControl(u"original"_s),
            {Section::adjustWindow, Section::viewStyle, Section::viewStyleDivider,
                Section::scrollStyle, Section::imageQuality, Section::codec, Section::resolution,
                Section::cursorToggles, Section::divider, Section::toggles}},
        // No divider between the radios and the scale row.
        {"custom", remoteControl(u"custom"_s),
            {Section::adjustWindow, Section::viewStyle, Section::customScale, Section::scrollStyle,
                Section::imageQuality, Section::codec, Section::resolution, Section::cursorToggles,
                Section::divider, Section::toggles}},
        {"custom, edge scrolling", edge,
            {Section::adjustWindow, Section::viewStyle, Section::customScale, Section::scrollStyle,
                Section::edgeThickness, Section::imageQuality, Section::codec, Section::resolution,
                Section::cursorToggles, Section::divider, Section::toggles}},
        {"unknown style", remoteControl(QString()),
            {Section::adjustWindow, Section::viewStyle, Section::viewStyleDivider,
                Section::imageQuality, Section::codec, Section::resolution, Section::cursorToggles,
                Section::divider, Section::toggles}},
        {"camera", camera,
            {Section::adjustWindow, Section::viewStyle, Section::viewStyleDivider,
                Section::scrollStyle, Section::imageQuality, Section::codec, Section::divider,
                Section::toggles}},
        {"builders give nothing", bare,
            {Section::adjustWindow, Section::viewStyle, Section::viewStyleDivider,
                Section::imageQuality, Section::resolution, Section::divider}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(displaymenu::sections(c.facts), c.sections);
    }
}

TEST(DisplayMenuSections, PrivacyModePlacement)
{
    // While privacy mode is off, support, keyboard permission and at least one entry are all
    // needed, and each of the "nothing" rows takes away one of them. The number of entries then
    // picks the form: one gives a plain section, two give a submenu. A null section means that the
    // toggles end the list.
    const struct {
        const char *what;
        bool supported;
        bool keyboard;
        const char *state;
        int entries;
        std::optional<Section> section;
    } cases[] = {
        {"one implementation", true, true, "", 1, Section::privacyMode},
        {"two implementations", true, true, "", 2, Section::privacyModeSubmenu},
        {"no entries", true, true, "", 0, std::nullopt},
        {"not supported", false, true, "", 1, std::nullopt},
        {"no control", true, false, "", 1, std::nullopt},
        // Privacy mode that is on can still be turned off.
        {"on, support gone", false, false, "privacy_mode_impl_mag", 1, Section::privacyMode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        displaymenu::Facts facts = remoteControl(u"adaptive"_s);
        facts.peerSupportsPrivacyMode = c.supported;
        facts.keyboard = c.keyboard;
        // An empty state stands for privacy mode being off. The last row has one set and is
        // offered the section with both support and keyboard gone.
        facts.privacyModeState = QString::fromLatin1(c.state);
        facts.privacyModeEntries = c.entries;
        const QList<Section> list = displaymenu::sections(facts);
        if (c.section) {
            EXPECT_EQ(list.back(), *c.section);
            // Holds because the starting facts include toggle entries; without them the list would
            // have no toggles section to precede this one.
            EXPECT_EQ(list[list.size() - 2], Section::toggles) << "right after the toggles";
        } else {
            // Looking at the last section is enough, since privacy mode would stand after the
            // toggles.
            EXPECT_EQ(list.back(), Section::toggles);
        }
    }
}

TEST(DisplayMenuSections, RadiosThatKeepTheMenuOpen)
{
    // Picking "custom" keeps the menu open only when coming from another style; picked again, the
    // row is already there and the menu closes.
    const struct {
        const char *value;
        const char *current;
        bool closes;
    } viewStyles[] = {
        {"custom", "original", false}, // the scale row appears in the open menu
        {"custom", "custom", true},
        {"original", "custom", true},
        {"adaptive", "original", true},
    };
    for (const auto &c : viewStyles) {
        SCOPED_TRACE(std::string(c.value) + " from " + c.current);
        EXPECT_EQ(displaymenu::viewStyleClosesMenu(
                      QString::fromLatin1(c.value), QString::fromLatin1(c.current)),
            c.closes);
    }
    // The menu stays open whenever edge scrolling is on either side of the change, even when it is
    // picked again. Only a switch between the other two styles closes it.
    const struct {
        const char *value;
        const char *current;
        bool closes;
    } scrollStyles[] = {
        {"scrolledge", "scrollauto", false},
        {"scrolledge", "scrolledge", false},
        {"scrollbar", "scrolledge", false}, // the band slider hides in place
        {"scrollauto", "scrolledge", false},
        {"scrollbar", "scrollauto", true},
        {"scrollauto", "scrollbar", true},
    };
    for (const auto &c : scrollStyles) {
        // The first operand must be a std::string, as two C strings cannot be added. The trace
        // then reads, for example, "scrollbar from scrolledge".
        SCOPED_TRACE(std::string(c.value) + " from " + c.current);
        EXPECT_EQ(displaymenu::scrollStyleClosesMenu(
                      QString::fromLatin1(c.value), QString::fromLatin1(c.current)),
            c.closes);
    }
}
