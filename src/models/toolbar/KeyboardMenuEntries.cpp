/*
 * Builds the rows of the keyboard menu in one pass: keyboardMenuEntries makes a short-lived
 * builder, lets each of its steps append to the same list and returns that list. State is read
 * while building, but handlers run later, so they hold a QPointer to the session and do nothing
 * once it is gone. View-only mode is read once, when the builder is made; the two handler
 * factories answer it with an empty handler, which leaves a row in the menu without an action. The
 * order of the steps is the order of the rows, and dividers come partly from the steps and partly
 * from between them.
 */
#include "KeyboardMenuEntries.h"

#include <QPointer>

#include "common/Async.h"
#include "models/input/InputModel.h"
#include "models/keyboard/KbLayoutType.h"
#include "models/keyboard/KeyboardSettings.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/KeyboardToggles.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kKeyboardTranslateMode = "translate"_L1;

/// A radio's text and value.
struct RadioChoice {
    QString text;
    QString value;
};

/// One radio per choice, of the group whose value is `current`, each named `prefix` + value.
TRadioGroup radiosOf(const QList<RadioChoice> &choices, const QString &current,
    const std::function<void(const QString &)> &onChanged, const QString &prefix)
{
    // The selected radio is the one whose value equals groupValue, so a `current` that matches no
    // choice leaves the group without a selection.
    TRadioGroup radios;
    for (const RadioChoice &choice : choices) {
        TRadioMenu radio;
        radio.child = choice.text;
        radio.value = choice.value;
        radio.groupValue = current;
        radio.onChanged = onChanged;
        radio.name = prefix + choice.value;
        radios.append(radio);
    }
    return radios;
}

/// What each entry runs: a change of the session nobody awaits, its failure logged.
class KeyboardMenuBuild
{
public:
    // Fixes view-only mode for the whole build, so all rows agree on it; a later change of the
    // mode shows only in a menu built anew.
    KeyboardMenuBuild(FFI &session, QString peerId)
        : m_session(session)
        , m_peerId(std::move(peerId))
        , m_viewOnly(session.ffiModel().viewOnly())
    {
    }

    QString text(const QString &key) const { return translate(m_session.context(), key); }

    /// A handler running `change` on the session while it exists; none in view-only mode
    /// unless `evenViewOnly`.
    template <class... Args, class Change>
    std::function<void(Args...)> settling(Change change, const char *what, bool evenViewOnly)
    {
        // The view mode and cursor toggles pass true for `evenViewOnly`. With false for view mode,
        // a user who had entered view-only mode could not leave it from this menu.
        if (m_viewOnly && !evenViewOnly)
            return {};
        // `change` and `what` are copied into the handler, which outlives the builder. `what` is a
        // bare pointer, so it has to point to a string literal or other text that lives as long as
        // the menu.
        return [guard = QPointer<FFI>(&m_session), change, what](Args... args) {
            if (guard)
                (void)async::tolerant(change(*guard, args...), guard.data(), what);
        };
    }
    // For actions with no result to wait for, such as opening a dialog. Unlike settling, it has no
    // way round view-only mode.
    template <class Action> std::function<void()> pressing(Action action)
    {
        if (m_viewOnly)
            return {};
        return [guard = QPointer<FFI>(&m_session), action] {
            if (guard)
                action(*guard);
        };
    }

    void keyboardModes(QList<ToolbarMenuEntry> &entries, const std::optional<QString> &current);
    void localKeyboardType(QList<ToolbarMenuEntry> &entries);
    void inputSources(QList<ToolbarMenuEntry> &entries);
    void viewModeAndCursor(QList<ToolbarMenuEntry> &entries);
    void togglesAndSpeed(QList<ToolbarMenuEntry> &entries);
    void mobileKeys(QList<ToolbarMenuEntry> &entries);

private:
    FFI &m_session;
    const QString m_peerId;
    const bool m_viewOnly;
};

void KeyboardMenuBuild::keyboardModes(
    QList<ToolbarMenuEntry> &entries, const std::optional<QString> &current)
{
    if (!current)
        return;
    // A mode gets a radio only when it is in both lists: keyboardModeChoices gives the order and
    // the labels, `offered` decides which of them this session shows.
    const QStringList offered = keyboardsettings::offeredKeyboardModes(m_session);
    const auto onChanged = settling<const QString &>(
        [](FFI &s, const QString &mode) { return keyboardsettings::setKeyboardMode(s, mode); },
        "[Keyboard] keyboard mode not set:", false);
    QList<RadioChoice> choices;
    for (const auto &choice : keyboardsettings::keyboardModeChoices()) {
        if (!offered.contains(choice.mode))
            continue;
        QString label = text(choice.label);
        // Added after the translation, so the suffix is not part of the key that is looked up.
        if (choice.mode == kKeyboardTranslateMode)
            label += u" beta"_s;
        choices.append({label, choice.mode});
    }
    // The names are built from the mode, not from the translated label: the translate mode's radio
    // is "keyboardMode:translate" in whatever language the menu is shown.
    entries.append(radiosOf(choices, *current, onChanged, u"keyboardMode:"_s));
}

void KeyboardMenuBuild::localKeyboardType(QList<ToolbarMenuEntry> &entries)
{
    // An empty result means there is no layout type to choose for this peer's platform; the row
    // and its divider are then both left out.
    const QString localPlatform
        = KbLayoutType::localPlatformFor(m_session.ffiModel().peerInfo().platform);
    if (localPlatform.isEmpty())
        return;
    KbLayoutType &layoutType = KbLayoutType::of(m_session.context());
    // Has to come before value() is read: the label below is plain text and does not follow the
    // layout type after the entry is built.
    layoutType.refresh();
    // The platform is captured by value because the handler runs after this method has returned.
    TTextMenu entry(text(u"Local keyboard type"_s) + u": "_s + layoutType.value(),
        pressing([localPlatform](
                     FFI &s) { s.dialogManager().showKbLayoutTypeChooser(s, localPlatform); }));
    // A settings picture, not a button of its own: the whole entry opens the chooser.
    entry.trailing = TrailingIconAction {u":/velthar/toolbar/settings.svg"_s, {}, 1.0};
    entry.name = u"localKeyboardType"_s;
    entries.append(TTextMenu::makeDivider());
    entries.append(entry);
}

void KeyboardMenuBuild::inputSources(QList<ToolbarMenuEntry> &entries)
{
    ModelContext &context = m_session.context();
    const QList<keyboardsettings::InputSourceChoice> sources
        = keyboardsettings::supportedInputSources(context);
    // With no source or a single one there is nothing to choose, so neither the divider nor a lone
    // radio is added. Two sources give a divider and two radios.
    if (sources.size() <= 1)
        return;
    const QString current = keyboardsettings::inputSource(context);
    const auto onChanged = settling<const QString &>(
        [](FFI &s, const QString &id) { return keyboardsettings::setInputSource(s, id); },
        "[Keyboard] input source not set:", false);
    QList<RadioChoice> choices;
    for (const auto &source : sources)
        choices.append({text(source.label), source.id});
    entries.append(TTextMenu::makeDivider());
    entries.append(radiosOf(choices, current, onChanged, u"inputSource:"_s));
}

void KeyboardMenuBuild::viewModeAndCursor(QList<ToolbarMenuEntry> &entries)
{
    const FfiModel &model = m_session.ffiModel();
    TToggleMenu viewMode;
    viewMode.child = text(u"View Mode"_s);
    viewMode.value = model.viewOnly();
    // Without support for view mode or without the keyboard permission, the toggle is still listed
    // and shows its value, but it has no handler.
    if (keyboardsettings::viewModeSupported(m_session) && model.peerPermissions().keyboard()) {
        viewMode.onChanged = settling<bool>(
            [peerId = m_peerId](
                FFI &s, bool value) { return keyboardsettings::setViewMode(s, peerId, value); },
            "[Keyboard] view mode not changed:", true);
    }
    viewMode.name = u"viewMode"_s;
    entries.append(viewMode);

    const QString &platform = model.peerInfo().platform;
    // For other peer platforms the cursor row is left out altogether, not shown without an action.
    if (platform != "Windows"_L1 && platform != "Mac OS"_L1 && platform != "Linux"_L1)
        return;
    TToggleMenu cursor;
    cursor.child = text(u"Show my cursor"_s);
    cursor.value = model.showMyCursor();
    // Passes true as view mode does, so that the cursor can be shown or hidden while the session
    // is view-only.
    cursor.onChanged = settling<bool>(
        [peerId = m_peerId](
            FFI &s, bool value) { return keyboardsettings::setShowMyCursor(s, peerId, value); },
        "[Keyboard] showing the cursor not changed:", true);
    cursor.name = u"showMyCursor"_s;
    cursor.indented = true;
    entries.append(cursor);
}

void KeyboardMenuBuild::togglesAndSpeed(QList<ToolbarMenuEntry> &entries)
{
    // This call does more than read: it also registers the toggles' shortcut handlers, so building
    // the menu renews those as well.
    const QList<TToggleMenu> toggles = toolbarKeyboardToggles(m_session);
    for (const TToggleMenu &toggle : toggles)
        entries.append(toggle);
    // The list is empty just when the keyboard permission is missing, because the wheel and button
    // toggles need only that. Without the permission this method therefore adds nothing: no
    // toggles, no divider and no speed row.
    if (!toggles.isEmpty())
        entries.append(TTextMenu::makeDivider());
    if (!m_session.ffiModel().peerPermissions().keyboard())
        return;
    TTextMenu speed(text(u"Trackpad speed"_s),
        pressing([](FFI &s) { s.dialogManager().trackpadSpeedDialog(s); }));
    speed.name = u"trackpadSpeed"_s;
    speed.indented = true;
    entries.append(speed);
}

void KeyboardMenuBuild::mobileKeys(QList<ToolbarMenuEntry> &entries)
{
    // Both conditions are needed: an Android peer whose session does not support the mobile
    // actions gets neither the keys nor their divider.
    if (!m_session.ffiModel().isPeerAndroid()
        || !keyboardsettings::mobileActionsSupported(m_session))
        return;
    using Press = void (*)(InputModel &);
    // The lambdas capture nothing and so convert to plain function pointers. Each handler below
    // copies its pointer, which stays valid after this local array is gone.
    const struct {
        QString text;
        Press press;
    } keys[] = {
        {u"Back"_s, [](InputModel &input) { (void)input.onMobileBack(); }},
        {u"Home"_s, [](InputModel &input) { (void)input.onMobileHome(); }},
        {u"Apps"_s, [](InputModel &input) { input.onMobileApps(); }},
        {u"Volume up"_s, [](InputModel &input) { (void)input.onMobileVolumeUp(); }},
        {u"Volume down"_s, [](InputModel &input) { (void)input.onMobileVolumeDown(); }},
        {u"Power"_s, [](InputModel &input) { (void)input.onMobilePower(); }},
    };
    entries.append(TTextMenu::makeDivider());
    for (const auto &key : keys) {
        // The Android keys work in view-only mode too.
        TTextMenu entry(text(key.text), [guard = QPointer<FFI>(&m_session), press = key.press] {
            if (guard)
                press(guard->inputModel());
        });
        // Uses the untranslated key, for example "mobile:Volume up", so the name does not change
        // with the language, while the label does.
        entry.name = u"mobile:"_s + key.text;
        entries.append(entry);
    }
}

} // namespace

QList<ToolbarMenuEntry> keyboardMenuEntries(
    FFI &session, const QString &peerId, const std::optional<QString> &keyboardMode)
{
    // The builder holds the session by reference and may be dropped on return, since the handlers
    // keep their own guarded pointers and copies.
    KeyboardMenuBuild build(session, peerId);
    QList<ToolbarMenuEntry> entries;
    build.keyboardModes(entries, keyboardMode);
    build.localKeyboardType(entries);
    build.inputSources(entries);
    entries.append(TTextMenu::makeDivider());
    build.viewModeAndCursor(entries);
    entries.append(TTextMenu::makeDivider());
    build.togglesAndSpeed(entries);
    build.mobileKeys(entries);
    return entries;
}
