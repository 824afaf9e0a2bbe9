// The shortcut action table, its platform filter and the display text of a binding.

#include <gtest/gtest.h>

#include "ModelTest.h"
#include "TestCore.h"
#include "common/ShortcutActionIds.h"
#include "models/shortcuts/ShortcutActionTable.h"
#include "models/shortcuts/ShortcutDisplay.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the entries, since the comparison with the shared id list is also about
// order.
QStringList idsOf(const QList<KeyboardShortcutActionEntry> &entries)
{
    QStringList ids;
    for (const KeyboardShortcutActionEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

/// "Title: n" for each group.
QStringList groupSizes(const QList<KeyboardShortcutActionGroup> &groups)
{
    QStringList sizes;
    // Each group is flattened on its own, so entries inside subgroups are counted too. That is why
    // Display has 25 entries here but 15 direct children further down.
    for (const KeyboardShortcutActionGroup &group : groups)
        sizes.append(u"%1: %2"_s.arg(group.title).arg(allActionEntries({group}).size()));
    return sizes;
}

} // namespace

TEST(ShortcutActionTableTest, SixGroupsHoldThe55IdsInTheSharedOrder)
{
    const QList<KeyboardShortcutActionGroup> &table = keyboardShortcutActionGroups();
    // The sizes add up to the 55 ids: 3 + 10 + 25 + 9 + 2 + 6. A new action has to change both
    // this list and the shared one.
    EXPECT_EQ(groupSizes(table),
        QStringList({u"Monitor: 3"_s, u"Control Actions: 10"_s, u"Display: 25"_s, u"Keyboard: 9"_s,
            u"Chat: 2"_s, u"Other: 6"_s}));
    QStringList shared;
    // A string_view need not end in a null character, so the length is passed along with the data.
    for (std::string_view id : shortcutactions::kAllIds)
        shared.append(QString::fromUtf8(id.data(), qsizetype(id.size())));
    EXPECT_EQ(idsOf(allActionEntries(table)), shared)
        << "the table and the configuration's list of ids must not drift apart";

    // Display: the four subgroups, the ten toggles, then the privacy subgroup; Keyboard opens
    // with its subgroup. Labels stay as stored.
    QStringList displayChildren;
    // A child is either a subgroup or a single entry. Subgroups are written in brackets to keep
    // them apart from ids, and the total is 4 subgroups + 10 toggles + 1 subgroup = 15.
    for (const KeyboardShortcutActionGroupChild &child : table[2].children) {
        if (const auto *sub = std::get_if<KeyboardShortcutActionSubgroup>(&child))
            displayChildren.append(u"[%1]"_s.arg(sub->title));
        else
            displayChildren.append(std::get<KeyboardShortcutActionEntry>(child).id);
    }
    EXPECT_EQ(displayChildren.mid(0, 4),
        QStringList(
            {u"[View Mode]"_s, u"[Image Quality]"_s, u"[Codec]"_s, u"[Virtual display]"_s}));
    EXPECT_EQ(displayChildren.size(), 15);
    EXPECT_EQ(displayChildren.last(), u"[Privacy mode]"_s);
    EXPECT_TRUE(std::holds_alternative<KeyboardShortcutActionSubgroup>(table[3].children[0]));
    const QList<KeyboardShortcutActionEntry> all = allActionEntries(table);
    const auto labelOf = [&all](const QString &id) {
        for (const auto &entry : all) {
            if (entry.id == id)
                return entry.label;
        }
        // An unknown id gives an empty label, which fails the comparison instead of stopping the
        // test.
        return QString();
    };
    EXPECT_EQ(labelOf(u"privacy_mode_2"_s), u"privacy_mode_impl_virtual_display_tip"_s);
    EXPECT_EQ(labelOf(u"toggle_swap_left_right_mouse"_s), u"swap-left-right-mouse"_s);
}

TEST(ShortcutActionTableTest, TheFilterDropsWhatThePlatformLacksAndEmptiedGroups)
{
    const QList<KeyboardShortcutActionGroup> here = filterKeyboardShortcutActionGroupsForPlatform(
        ShortcutModel::currentPlatformCapabilities());
    // One less than the 55 of the whole table: reset_canvas is not offered here, which takes
    // Control Actions from 10 to 9 and leaves the other groups as they are.
    EXPECT_EQ(allActionEntries(here).size(), 54);
    EXPECT_FALSE(idsOf(allActionEntries(here)).contains(u"reset_canvas"_s));
    EXPECT_EQ(groupSizes(here),
        QStringList({u"Monitor: 3"_s, u"Control Actions: 9"_s, u"Display: 25"_s, u"Keyboard: 9"_s,
            u"Chat: 2"_s, u"Other: 6"_s}));

    ShortcutPlatformCapabilities narrow;
    narrow.offersCanvasReset = true;
    // Both Chat entries are excluded, so the whole group goes. The other two come out of Display,
    // 25 - 2 = 23, and plug_out_all_virtual_displays was the last entry of its subgroup. Control
    // Actions keeps its 10 because the canvas reset is offered.
    narrow.excludedActions = {u"toggle_chat"_s, u"toggle_voice_call"_s,
        u"plug_out_all_virtual_displays"_s, u"codec_av1"_s};
    const QList<KeyboardShortcutActionGroup> filtered
        = filterKeyboardShortcutActionGroupsForPlatform(narrow);
    EXPECT_EQ(groupSizes(filtered),
        QStringList({u"Monitor: 3"_s, u"Control Actions: 10"_s, u"Display: 23"_s, u"Keyboard: 9"_s,
            u"Other: 6"_s}))
        << "the emptied Chat group is gone";
    bool virtualDisplay = false;
    // Index 2 is still Display after the filtering, because the group that was removed comes after
    // it.
    for (const KeyboardShortcutActionGroupChild &child : filtered[2].children) {
        if (const auto *sub = std::get_if<KeyboardShortcutActionSubgroup>(&child))
            virtualDisplay |= sub->title == "Virtual display"_L1;
    }
    EXPECT_FALSE(virtualDisplay) << "an emptied subgroup is gone too";
}

class ShortcutDisplayTest : public ModelTest
{
};

TEST_F(ShortcutDisplayTest, BindingsAreShownAsModifiersAndTheirKey)
{
    // Two actions test more than their text: screenshot is bound twice, to show that the first
    // binding wins, and insert_lock has an unknown modifier, which makes the whole binding
    // invalid.
    const char *bindings = R"([
        {"action": "send_ctrl_alt_del", "key": "delete", "mods": ["alt", "primary"]},
        {"action": "switch_display_next", "key": "digit3", "mods": ["shift"]},
        {"action": "refresh", "key": "f5", "mods": []},
        {"action": "toggle_chat", "key": "space", "mods": []},
        {"action": "reset_canvas", "key": "page_up", "mods": ["ctrl"]},
        {"action": "screenshot", "key": "arrow_left", "mods": ["ctrl", "primary", "shift"]},
        {"action": "screenshot", "key": "f9", "mods": []},
        {"action": "toggle_mute", "key": "weird_key", "mods": ["alt"]},
        {"action": "insert_lock", "key": "l", "mods": ["hyper"]}
    ])";
    // The modifiers are shown in a fixed order, not as stored: ["alt", "primary"] becomes
    // Ctrl+Alt. A binding without modifiers is still shown, as F5 is, although the matcher never
    // fires one.
    const struct {
        const char *action;
        std::optional<QString> text;
    } cases[] = {
        {"send_ctrl_alt_del", u"Ctrl+Alt+Del"_s},
        {"switch_display_next", u"Shift+3"_s},
        {"refresh", u"F5"_s},
        {"toggle_chat", u"Space"_s},
        {"reset_canvas", u"Ctrl+PgUp"_s}, // shown, though not offered here
        {"screenshot", u"Ctrl+Ctrl+Shift+Left"_s}, // the first binding; both Ctrl names count
        {"toggle_mute", u"Alt+WEIRD_KEY"_s},
        {"insert_lock", std::nullopt}, // an invalid binding is no binding
        {"close_tab", std::nullopt},
    };
    ModelContext &context = openedContext();
    // The list above is only the value of "bindings"; the text around it makes it a complete,
    // enabled configuration.
    testcore::resultOf(context.options().setLocalOption(u"keyboard-shortcuts"_s,
        QString::fromUtf8(R"({"enabled": true, "bindings": )") + QString::fromUtf8(bindings)
            + u'}'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(ShortcutDisplay::formatFor(context, QString::fromLatin1(c.action)), c.text);
    }
}

TEST_F(ShortcutDisplayTest, NothingIsShownUnlessShortcutsAreOnAndNotPassedThrough)
{
    // A fragment without its outer braces, so that each case can put its own flags in front of it.
    const QString binding
        = uR"("bindings": [{"action": "refresh", "key": "home", "mods": ["primary"]}])"_s;
    const struct {
        QString option;
        // What is shown by default: the shortcuts must be on and not passed through. A missing
        // "enabled" and the string "true" both count as off, since just the JSON value true turns
        // them on.
        std::optional<QString> required;
        // What is shown when the last argument is false: the flags are ignored, but a readable
        // object with a list of bindings is still needed.
        std::optional<QString> any;
    } cases[] = {
        {u"{\"enabled\": true, "_s + binding + u'}', u"Ctrl+Home"_s, u"Ctrl+Home"_s},
        {u"{\"enabled\": false, "_s + binding + u'}', std::nullopt, u"Ctrl+Home"_s},
        {u"{"_s + binding + u'}', std::nullopt, u"Ctrl+Home"_s},
        {u"{\"enabled\": \"true\", "_s + binding + u'}', std::nullopt, u"Ctrl+Home"_s},
        {u"{\"enabled\": true, \"pass_through\": true, "_s + binding + u'}', std::nullopt,
            u"Ctrl+Home"_s},
        {u"{\"enabled\": true, \"bindings\": {}}"_s, std::nullopt, std::nullopt},
        {u"[1, 2]"_s, std::nullopt, std::nullopt},
        {u"{not json"_s, std::nullopt, std::nullopt},
        {QString(), std::nullopt, std::nullopt},
    };
    ModelContext &context = openedContext();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        // All cases run on one context, so each new option must replace the bindings of the one
        // before; a stale result would show up as Ctrl+Home in the last four cases.
        testcore::resultOf(context.options().setLocalOption(u"keyboard-shortcuts"_s, c.option));
        EXPECT_EQ(ShortcutDisplay::formatFor(context, u"refresh"_s), c.required);
        EXPECT_EQ(ShortcutDisplay::formatFor(context, u"refresh"_s, false), c.any);
    }
}

TEST(ShortcutKeyDisplayTest, NamedKeysHaveShortNamesAndTheRestIsUpperCase)
{
    // Three rules meet here. Listed names have a short form, such as page_up to PgUp. A "digit"
    // prefix is cut off, so digit0 gives 0 and a bare "digit" gives an empty text. Anything else
    // is put in upper case, as numpad_add shows.
    const std::pair<const char *, const char *> cases[]
        = {{"delete", "Del"}, {"backspace", "Backspace"}, {"enter", "Enter"}, {"tab", "Tab"},
            {"space", "Space"}, {"arrow_left", "Left"}, {"arrow_right", "Right"},
            {"arrow_up", "Up"}, {"arrow_down", "Down"}, {"home", "Home"}, {"end", "End"},
            {"page_up", "PgUp"}, {"page_down", "PgDn"}, {"insert", "Ins"}, {"digit0", "0"},
            {"digit", ""}, {"a", "A"}, {"f12", "F12"}, {"numpad_add", "NUMPAD_ADD"}};
    for (const auto &[key, shown] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(
            ShortcutDisplay::keyDisplay(QString::fromLatin1(key)), QString::fromLatin1(shown));
    }
}
