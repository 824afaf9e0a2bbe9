// The "keyboard-shortcuts" option: key names, the parse and platform rules, the window's cache,
// and a session's shortcut handlers.

#include <QJsonArray>

#include "LogCapture.h"
#include "ModelTest.h"
#include "common/Async.h"
#include "common/HidKeyNames.h"
#include "models/session/FFI.h"
#include "models/shortcuts/ShortcutConfigCache.h"
#include "models/shortcuts/ShortcutModel.h"

using namespace Qt::StringLiterals;

namespace {

// Reduces a configuration to its action ids in binding order, so one list comparison shows which
// bindings survived and where they stand. An action that is not text would appear as an empty
// string.
QStringList actionsOf(const ShortcutConfig &config)
{
    QStringList actions;
    for (const QJsonObject &binding : config.bindings())
        actions.append(binding.value("action"_L1).toString());
    return actions;
}

} // namespace

TEST(ShortcutKeys, OnlyKeyboardPageKeysHaveNames)
{
    // A null name means that the usage must have none. Many pairs sit at the ends of a named
    // range, where an offset wrong by one would show: 29 is still "z" while 30 is already
    // "digit1", and zero, 39, comes after nine. Usages 40 and 88 share the name "enter", so the
    // mapping cannot be reversed.
    const std::pair<uint32_t, const char *> cases[] = {
        {hidkeys::usage(7, 4), "a"}, {hidkeys::usage(7, 29), "z"},
        {hidkeys::usage(7, 30), "digit1"}, {hidkeys::usage(7, 38), "digit9"},
        {hidkeys::usage(7, 39), "digit0"}, {hidkeys::usage(7, 40), "enter"},
        {hidkeys::usage(7, 88), "enter"}, {hidkeys::usage(7, 42), "backspace"},
        {hidkeys::usage(7, 43), "tab"}, {hidkeys::usage(7, 44), "space"},
        {hidkeys::usage(7, 58), "f1"}, {hidkeys::usage(7, 69), "f12"},
        {hidkeys::usage(7, 73), "insert"}, {hidkeys::usage(7, 75), "page_up"},
        {hidkeys::usage(7, 76), "delete"}, {hidkeys::usage(7, 78), "page_down"},
        {hidkeys::usage(7, 79), "arrow_right"}, {hidkeys::usage(7, 82), "arrow_up"},
        {hidkeys::usage(7, 41), nullptr}, // Escape
        {hidkeys::usage(7, 45), nullptr}, // minus
        {hidkeys::usage(7, 57), nullptr}, // Caps Lock
        {hidkeys::usage(7, 70), nullptr}, // F13 is 104; 70 is Print Screen
        {hidkeys::usage(7, 104), nullptr}, // F13
        {hidkeys::usage(7, 89), nullptr}, // keypad 1
        {hidkeys::usage(7, 3), nullptr}, {hidkeys::usage(12, 4), nullptr}, // another page
        {4, nullptr}, // no page at all
    };
    for (const auto &[usage, name] : cases) {
        SCOPED_TRACE(usage);
        const auto found = hidkeys::physicalKeyName(usage);
        if (name)
            EXPECT_EQ(found, std::string_view(name));
        else
            EXPECT_FALSE(found);
    }
}

TEST(ShortcutConfigParse, ReadsTheOptionStrictly)
{
    struct Case {
        const char *name;
        const char *text;
        bool enabled;
        bool passThrough;
        QStringList actions;
    };
    // Text that is not a JSON object gives a disabled configuration without bindings. Only the
    // JSON value true switches a flag on: "true", "Y" and 1 count as false. A bindings member of
    // the wrong kind costs just the bindings, and enabled stays true.
    const Case cases[] = {
        {"empty", "", false, false, {}},
        {"not JSON", "{enabled: true", false, false, {}},
        {"an array", R"([{"enabled":true}])", false, false, {}},
        {"a number", "1", false, false, {}},
        {"true", R"({"enabled":true,"pass_through":true})", true, true, {}},
        {"truth as text", R"({"enabled":"true","pass_through":"Y"})", false, false, {}},
        {"truth as number", R"({"enabled":1})", false, false, {}},
        {"bindings not a list",
            R"({"enabled":true,"bindings":{"action":"close_tab","key":"w","mods":[]}})", true,
            false, {}},
        {"a valid binding",
            R"({"enabled":true,"bindings":[{"action":"close_tab","key":"w","mods":["primary"]}]})",
            true, false, {u"close_tab"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ShortcutConfig config = ShortcutConfig::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(config.enabled(), c.enabled);
        EXPECT_EQ(config.passThrough(), c.passThrough);
        EXPECT_EQ(actionsOf(config), c.actions);
    }
}

TEST(ShortcutConfigParse, KeepsValidBindingsInOrderAndDropsTheRest)
{
    // Four of these ten entries get through. A numeric key or action, missing mods, a number
    // inside mods and a bare string each cost only their own entry. One of the two close_tab
    // entries remains. An action bound twice may stay twice, as switch_display_next does, and an
    // unknown id is kept.
    const QString text = uR"({"enabled":true,"bindings":[
        {"action":"switch_display_next","key":"arrow_right","mods":["primary","alt"],"note":"x"},
        {"action":"close_tab","key":"w","mods":["primary","meta"]},
        {"action":"close_tab","key":"w","mods":[]},
        {"action":"refresh","key":5,"mods":["shift"]},
        {"action":"refresh","key":"r"},
        {"action":7,"key":"r","mods":[]},
        "close_tab",
        {"action":"refresh","key":"r","mods":[1]},
        {"action":"switch_display_next","key":"n","mods":["shift","shift","ctrl"]},
        {"action":"future_action","key":"f","mods":["ctrl"]}
    ]})"_s;
    const ShortcutConfig config = ShortcutConfig::parse(text);
    EXPECT_EQ(actionsOf(config),
        QStringList({u"switch_display_next"_s, u"close_tab"_s, u"switch_display_next"_s,
            u"future_action"_s}));
    EXPECT_EQ(config.bindings().first().value("note"_L1), QJsonValue(u"x"_s))
        << "other members travel along";
}

TEST(ShortcutConfigParse, ThePlatformDropsOnlyListedActionsItDoesNotOffer)
{
    const ShortcutConfig config = ShortcutConfig::parse(uR"({"enabled":true,"bindings":[
        {"action":"reset_canvas","key":"r","mods":["primary"]},
        {"action":"close_tab","key":"w","mods":["primary"]},
        {"action":"not_in_the_table","key":"q","mods":["primary"]}
    ]})"_s);
    // The filter carries the enabled flag over and leaves config as it was, which the second
    // filter below relies on. The current capabilities do not offer the canvas reset, so
    // reset_canvas goes.
    const ShortcutConfig here = config.forPlatform(ShortcutModel::currentPlatformCapabilities());
    EXPECT_TRUE(here.enabled());
    EXPECT_EQ(actionsOf(here), QStringList({u"close_tab"_s, u"not_in_the_table"_s}));

    // The opposite case: reset_canvas is offered and stays, while close_tab is excluded and goes.
    ShortcutPlatformCapabilities other;
    other.offersCanvasReset = true;
    other.excludedActions = {u"close_tab"_s, u"not_in_the_table"_s};
    EXPECT_EQ(actionsOf(config.forPlatform(other)),
        QStringList({u"reset_canvas"_s, u"not_in_the_table"_s}))
        << "an unknown id is kept even when excluded";
}

TEST(ShortcutConfigParse, ModifierSetsAndTheirCanonicalOrder)
{
    // Six entries make four modifiers: the number 3 is skipped and the second shift folds into the
    // first. This is more lenient than the parse, which drops a whole binding for mods such as
    // [1].
    const QJsonArray mods {u"shift"_s, u"primary"_s, 3, u"meta"_s, u"alt"_s, u"shift"_s};
    const QSet<QString> set = shortcutModSetFrom(mods);
    EXPECT_EQ(set, QSet<QString>({u"shift"_s, u"primary"_s, u"meta"_s, u"alt"_s}));
    // The order is fixed whatever order the set yields, and meta is left out of the saved list.
    EXPECT_EQ(canonicalShortcutModsForSave(set), QStringList({u"primary"_s, u"alt"_s, u"shift"_s}));
    EXPECT_TRUE(shortcutModSetFrom(QJsonValue(u"primary"_s)).isEmpty());
}

TEST(ShortcutConfigParse, TheWindowCacheParsesOnlyWhenTheTextChanges)
{
    ShortcutConfigCache cache(ShortcutModel::currentPlatformCapabilities());
    const QString first = uR"({"enabled":true,"bindings":[
        {"action":"reset_canvas","key":"r","mods":["primary"]}]})"_s;
    // The second argument asks for the bindings filtered by the capabilities given to the
    // constructor. reset_canvas tells the two forms apart.
    const auto config = cache.config(first, false);
    const auto active = cache.config(first, true);
    EXPECT_EQ(actionsOf(*config), QStringList({u"reset_canvas"_s}));
    EXPECT_TRUE(actionsOf(*active).isEmpty());
    // These compare the returned pointers, not the contents, so they fail if a new object was
    // made. The alternating flag shows that neither form pushes the other out of the cache.
    EXPECT_EQ(cache.config(QString(first), false), config) << "equal text, the same object";
    EXPECT_EQ(cache.config(first, true), active);

    const auto changed = cache.config(uR"({"enabled":false})"_s, false);
    EXPECT_NE(changed, config);
    EXPECT_FALSE(changed->enabled());
}

class Shortcuts : public ModelTest
{
protected:
    /// A handler that counts its runs into `runs` under `name`.
    static ShortcutModel::Action counting(QStringList &runs, const QString &name)
    {
        // The list is captured by reference and must outlive every run of the handler; the name is
        // copied because callers pass a temporary.
        return [&runs, name] {
            runs.append(name);
            return async::done();
        };
    }
};

TEST_F(Shortcuts, TheConfigurationFollowsTheOption)
{
    ModelContext &window = openedContext();
    EXPECT_FALSE(ShortcutModel::config(window)->enabled()) << "never set";
    const QString text = uR"({"enabled":true,"bindings":[
        {"action":"reset_canvas","key":"r","mods":["primary"]},
        {"action":"close_tab","key":"w","mods":["primary"]}]})"_s;
    // The save is settled before config() is asked again, since the configuration follows the
    // stored text.
    testcore::resultOf(window.options().setLocalOption(u"keyboard-shortcuts"_s, text));
    const auto config = ShortcutModel::config(window);
    EXPECT_EQ(actionsOf(*config), QStringList({u"reset_canvas"_s, u"close_tab"_s}));
    EXPECT_EQ(actionsOf(*ShortcutModel::config(window, true)), QStringList({u"close_tab"_s}));
    EXPECT_EQ(ShortcutModel::config(window), config);

    // Unreadable text switches the shortcuts off; the last good configuration does not stay in
    // force.
    testcore::resultOf(window.options().setLocalOption(u"keyboard-shortcuts"_s, u"nonsense"_s));
    EXPECT_FALSE(ShortcutModel::config(window)->enabled());
}

TEST_F(Shortcuts, HandlersCountOnlyWhileTheSessionIsOpen)
{
    LogCapture log;
    FFI ffi(openedContext());
    ShortcutModel &shortcuts = ffi.shortcutModel();
    QStringList runs;
    shortcuts.registerHandler(u"refresh"_s, counting(runs, u"first"_s));
    shortcuts.registerHandler(u"refresh"_s, counting(runs, u"second"_s));
    testcore::resultOf(shortcuts.onTriggered(u"refresh"_s));
    EXPECT_EQ(runs, QStringList({u"second"_s})) << "a later registration replaces";

    // A missing handler is no error for the caller: the trigger ends and leaves one log line.
    testcore::resultOf(shortcuts.onTriggered(u"close_tab"_s));
    EXPECT_EQ(log.matching(u"shortcut_triggered: no handler for close_tab"_s).size(), 1);

    ffi.close(false);
    EXPECT_FALSE(shortcuts.hasHandler(u"refresh"_s)) << "closing clears the handlers";
    // Registering after the close is ignored, so a late caller cannot bring a handler back, and
    // the trigger below leaves the count at the one earlier run.
    shortcuts.registerHandler(u"refresh"_s, counting(runs, u"late"_s));
    EXPECT_FALSE(shortcuts.hasHandler(u"refresh"_s));
    testcore::resultOf(shortcuts.onTriggered(u"refresh"_s));
    EXPECT_EQ(runs.size(), 1);
}

TEST_F(Shortcuts, TheRefresherRunsFirstAndItsFreshHandlerIsUsed)
{
    FFI ffi(openedContext());
    ShortcutModel &shortcuts = ffi.shortcutModel();
    QStringList runs;
    // The handler is looked up only after the refresher has finished. Had it been picked before,
    // the run would record "stale" instead of "fresh".
    shortcuts.registerHandler(u"toggle_mute"_s, counting(runs, u"stale"_s));
    shortcuts.registerRefresher({u"toggle_mute"_s, u"toggle_true_color"_s}, [&] {
        runs.append(u"refresh"_s);
        shortcuts.unregisterHandler(u"toggle_mute"_s);
        shortcuts.registerHandler(u"toggle_mute"_s, counting(runs, u"fresh"_s));
        return async::done();
    });
    testcore::resultOf(shortcuts.onTriggered(u"toggle_mute"_s));
    EXPECT_EQ(runs, QStringList({u"refresh"_s, u"fresh"_s}));
}

TEST_F(Shortcuts, ATriggerWhoseRefresherWasReplacedMeanwhileIsDropped)
{
    FFI ffi(openedContext());
    ShortcutModel &shortcuts = ffi.shortcutModel();
    QStringList runs;
    // The open promise holds the trigger between its refresher and its handler, which leaves room
    // to register another refresher meanwhile.
    QPromise<void> refreshing;
    refreshing.start();
    shortcuts.registerHandler(u"toggle_mute"_s, counting(runs, u"handler"_s));
    shortcuts.registerRefresher({u"toggle_mute"_s}, [&] { return refreshing.future(); });
    const QFuture<void> trigger = shortcuts.onTriggered(u"toggle_mute"_s);

    // Replacing the refresher outdates the waiting trigger. Once the promise finishes, that
    // trigger ends normally but runs nothing, although the handler for toggle_mute is still
    // registered.
    shortcuts.registerRefresher({u"toggle_mute"_s}, [] { return async::done(); });
    refreshing.finish();
    testcore::resultOf(trigger);
    EXPECT_TRUE(runs.isEmpty());
}

TEST_F(Shortcuts, AFailingHandlerIsLoggedAndTheTriggerStillEnds)
{
    LogCapture log;
    FFI ffi(openedContext());
    ShortcutModel &shortcuts = ffi.shortcutModel();
    // This handler throws before any future exists, while the next returns a future that holds the
    // exception. The return type is spelled out because a body that only throws would be deduced
    // as void.
    shortcuts.registerHandler(
        u"screenshot"_s, []() -> QFuture<void> { throw std::runtime_error("no display"); });
    shortcuts.registerHandler(u"refresh"_s,
        [] { return async::failed(std::make_exception_ptr(std::runtime_error("peer gone"))); });
    // Neither exception reaches the caller; its text goes to the log instead.
    EXPECT_FALSE(testcore::errorOf(shortcuts.onTriggered(u"screenshot"_s)));
    EXPECT_FALSE(testcore::errorOf(shortcuts.onTriggered(u"refresh"_s)));
    EXPECT_EQ(
        log.matching(u"shortcut_triggered: handler failed for screenshot: no display"_s).size(), 1);
    EXPECT_EQ(
        log.matching(u"shortcut_triggered: handler failed for refresh: peer gone"_s).size(), 1);
}
