// The sections of the keyboard menu, each a function of the session's state at this opening.

#include <QAction>
#include <QLabel>
#include <QPointer>

#include "common/Async.h"
#include "models/input/InputModel.h"
#include "models/keyboard/KbLayoutType.h"
#include "models/keyboard/KeyboardSettings.h"
#include "models/services/SessionDialogs.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/toolbar/KeyboardToggles.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/toolbar/KeyboardMenu.h"
#include "ui/toolbar/ToolbarItems.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTranslateMode = "translate"_L1;
constexpr int kTrailingIconSide = 16;

/// Runs a change of the session that is not awaited by anyone; its failure is logged.
void settle(FFI &session, const QFuture<void> &change, const char *what)
{
    (void)async::tolerant(change, &session, what);
}

// Tinted with the text colour and pixel ratio of the widget passed in, so the icon matches its
// surroundings. The label is created without a parent; the receiver has to take it over.
QLabel *settingsIcon(const QWidget &near)
{
    auto *icon = new QLabel;
    icon->setObjectName(u"localKeyboardTypeSettings"_s);
    icon->setPixmap(
        svgPixmap(u":/velthar/toolbar/settings.svg"_s, QSize(kTrailingIconSide, kTrailingIconSide),
            near.palette().color(QPalette::WindowText), near.devicePixelRatioF()));
    return icon;
}

} // namespace

// Gives no radios until the mode has been read, because a radio group needs the current mode to
// mark its choice. The section appears with the rebuild that follows the answer.
QList<QAction *> KeyboardMenu::keyboardMode()
{
    FFI *session = ffi();
    if (!session || !m_keyboardMode)
        return {};
    const QStringList offered = keyboardsettings::offeredKeyboardModes(*session);
    QList<QAction *> radios;
    // Walks the known choices rather than the offered modes, so the radios keep the order of the
    // choices, and an offered mode that has no choice gets no radio.
    for (const auto &choice : keyboardsettings::keyboardModeChoices()) {
        if (!offered.contains(choice.mode))
            continue;
        QString text = translate(session->context(), choice.label);
        if (choice.mode == kTranslateMode)
            text += u" beta"_s;
        std::function<void(const QString &)> onChanged;
        // In view-only mode onChanged stays an empty function, so the radio still shows the mode
        // in use but carries nothing that would change it.
        if (!viewOnly()) {
            // The guard turns null when the session is destroyed, so a radio triggered after that
            // does nothing instead of reaching a dead session. The handlers in the other sections
            // use the same pattern.
            onChanged = [guard = QPointer(session)](const QString &mode) {
                if (guard)
                    settle(*guard, keyboardsettings::setKeyboardMode(*guard, mode),
                        "[Keyboard] keyboard mode not set:");
            };
        }
        QAction *radio = toolbaritems::rdoMenuButton(
            *session, text, choice.mode, *m_keyboardMode, onChanged, true);
        // Named after the mode rather than the translated text, so the name is the same in every
        // language: the translate mode gives "keyboardMode:translate".
        radio->setObjectName(u"keyboardMode:"_s + choice.mode);
        radios.append(radio);
    }
    return toolbaritems::radioGroup(radios);
}

QList<QAction *> KeyboardMenu::localKeyboardType()
{
    FFI *session = ffi();
    if (!session)
        return {};
    // An empty result means there is no local keyboard type to choose for this peer's platform,
    // and the whole section is left out, divider included.
    const QString localPlatform
        = KbLayoutType::localPlatformFor(session->ffiModel().peerInfo().platform);
    if (localPlatform.isEmpty())
        return {};
    KbLayoutType &layoutType = KbLayoutType::of(session->context());
    // Refreshed before value() is read below, so that the entry's text is built after the update
    // and not from what an earlier opening left behind.
    layoutType.refresh();
    const QString text
        = translate(session->context(), u"Local keyboard type"_s) + u": "_s + layoutType.value();
    std::function<void()> onPressed;
    if (!viewOnly()) {
        // localPlatform is captured by value because the handler runs long after this function has
        // returned.
        onPressed = [guard = QPointer(session), localPlatform] {
            if (guard)
                guard->dialogManager().showKbLayoutTypeChooser(*guard, localPlatform);
        };
    }
    QAction *entry = toolbaritems::menuButton(*session, text, onPressed, settingsIcon(*this));
    entry->setObjectName(u"localKeyboardType"_s);
    // The section brings its own divider, so when it returns early no stray line is left in the
    // menu.
    return {toolbaritems::divider(), entry};
}

QList<QAction *> KeyboardMenu::inputSource()
{
    FFI *session = ffi();
    if (!session)
        return {};
    const QList<keyboardsettings::InputSourceChoice> sources
        = keyboardsettings::supportedInputSources(session->context());
    // With a single source there is nothing to choose, so the section needs at least two.
    if (sources.size() <= 1)
        return {};
    // Read once before the loop, so each radio is compared with the same current source and the
    // group cannot disagree with itself.
    const QString current = keyboardsettings::inputSource(session->context());
    QList<QAction *> radios;
    for (const auto &source : sources) {
        std::function<void(const QString &)> onChanged;
        if (!viewOnly()) {
            onChanged = [guard = QPointer(session)](const QString &id) {
                if (guard)
                    settle(*guard, keyboardsettings::setInputSource(*guard, id),
                        "[Keyboard] input source not set:");
            };
        }
        // The source's id is the radio's value and what the handler receives; the translated label
        // is only for display.
        QAction *radio = toolbaritems::rdoMenuButton(*session,
            translate(session->context(), source.label), source.id, current, onChanged, true);
        radio->setObjectName(u"inputSource:"_s + source.id);
        radios.append(radio);
    }
    return QList<QAction *> {toolbaritems::divider()} + toolbaritems::radioGroup(radios);
}

QList<QAction *> KeyboardMenu::viewMode()
{
    FFI *session = ffi();
    if (!session)
        return {};
    std::function<void(bool)> onChanged;
    // Unlike the neighbouring sections this one does not test viewOnly(): the entry is also the
    // way out of view mode, and dropping its handler there would leave the user unable to switch
    // back from this menu. It needs the peer's support and the session's keyboard instead.
    if (keyboardsettings::viewModeSupported(*session) && session->ffiModel().keyboard()) {
        // The peer id is copied into the handler, which therefore does not depend on this button
        // still existing.
        onChanged = [guard = QPointer(session), peerId = m_peerId](bool value) {
            if (guard)
                settle(*guard, keyboardsettings::setViewMode(*guard, peerId, value),
                    "[Keyboard] view mode not changed:");
        };
    }
    QAction *entry = toolbaritems::ckbMenuButton(*session,
        translate(session->context(), u"View Mode"_s), session->ffiModel().viewOnly(), onChanged);
    entry->setObjectName(u"viewMode"_s);
    return {entry};
}

QList<QAction *> KeyboardMenu::showMyCursor()
{
    FFI *session = ffi();
    if (!session)
        return {};
    const QString &platform = session->ffiModel().peerInfo().platform;
    // The comparison is exact and case-sensitive, so "Mac OS" passes while "macos" would not.
    // Peers on another platform, such as Android, get no entry.
    if (platform != "Windows"_L1 && platform != "Mac OS"_L1 && platform != "Linux"_L1)
        return {};
    QAction *entry = toolbaritems::ckbMenuButton(*session,
        translate(session->context(), u"Show my cursor"_s), session->ffiModel().showMyCursor(),
        [guard = QPointer(session), peerId = m_peerId](bool value) {
            if (guard)
                settle(*guard, keyboardsettings::setShowMyCursor(*guard, peerId, value),
                    "[Keyboard] showing the cursor not changed:");
        });
    entry->setObjectName(u"showMyCursor"_s);
    return {entry};
}

QList<QAction *> KeyboardMenu::keyboardToggles()
{
    FFI *session = ffi();
    if (!session)
        return {};
    QList<QAction *> entries;
    // Entries follow the order in which toolbarKeyboardToggles() gives them; an empty list simply
    // adds nothing to the menu.
    for (const TToggleMenu &toggle : toolbarKeyboardToggles(*session))
        entries.append(toolbaritems::fromEntry(*session, toggle));
    return entries;
}

QList<QAction *> KeyboardMenu::mouseSpeed()
{
    FFI *session = ffi();
    // Without the session's keyboard the entry is left out altogether, whereas in view-only mode
    // it is listed with an empty handler.
    if (!session || !session->ffiModel().keyboard())
        return {};
    std::function<void()> onPressed;
    if (!viewOnly()) {
        onPressed = [guard = QPointer(session)] {
            if (guard)
                guard->dialogManager().trackpadSpeedDialog(*guard);
        };
    }
    QAction *entry = toolbaritems::menuButton(
        *session, translate(session->context(), u"Trackpad speed"_s), onPressed);
    entry->setObjectName(u"trackpadSpeed"_s);
    return {entry};
}

QList<QAction *> KeyboardMenu::mobileActions()
{
    FFI *session = ffi();
    if (!session || !session->ffiModel().isPeerAndroid()
        || !keyboardsettings::mobileActionsSupported(*session))
        return {};
    using Press = void (*)(InputModel &);
    // Lambdas without captures convert to plain function pointers, which lets one table hold them
    // all. The text serves both as translation key and as part of the object name, so changing it
    // changes both: "Volume up" gives "mobile:Volume up".
    const struct {
        QString text;
        Press press;
    } actions[] = {
        {u"Back"_s, [](InputModel &input) { (void)input.onMobileBack(); }},
        {u"Home"_s, [](InputModel &input) { (void)input.onMobileHome(); }},
        {u"Apps"_s, [](InputModel &input) { input.onMobileApps(); }},
        {u"Volume up"_s, [](InputModel &input) { (void)input.onMobileVolumeUp(); }},
        {u"Volume down"_s, [](InputModel &input) { (void)input.onMobileVolumeDown(); }},
        {u"Power"_s, [](InputModel &input) { (void)input.onMobilePower(); }},
    };
    QList<QAction *> entries {toolbaritems::divider()};
    for (const auto &action : actions) {
        QAction *entry
            = toolbaritems::menuButton(*session, translate(session->context(), action.text),
                [guard = QPointer(session), press = action.press] {
                    if (guard)
                        press(guard->inputModel());
                });
        entry->setObjectName(u"mobile:"_s + action.text);
        entries.append(entry);
    }
    return entries;
}
