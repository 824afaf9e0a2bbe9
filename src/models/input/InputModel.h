/// The input state of one session, through which its view's keyboard input reaches the peer:
/// the key pipeline, the held modifiers and the key-ups that release them, the lock keys,
/// the session's keyboard mode, entering and leaving the view, text typed on the peer, and the
/// key and button taps of the actions for mobile peers. Owned by the session's FFI, which it refers
/// back to without keeping it alive. GUI thread.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include "models/input/KeyEvent.h"
#include "models/input/MouseMessage.h"

class FFI;
class LocalUiShortcutDispatcher;
class RelativeMouseModel;
class ModelContext;

/// The synthesised key-ups of modifiers whose key-down reached the peer and whose key-up has
/// not been seen, one slot per modifier key.
class ToReleaseKeys
{
public:
    enum Slot { lshift, rshift, lctrl, rctrl, lalt, ralt, lcommand, rcommand, superKey, count };

    std::optional<KeyEvent> &operator[](Slot slot) { return m_slots[slot]; }
    const std::optional<KeyEvent> &operator[](Slot slot) const { return m_slots[slot]; }
    bool isEmpty() const;
    /// Hands each filled slot, in slot order, to `handler`; the slots stay as they are (the
    /// handler's key-up empties them when it gets through).
    template <class Handler> void release(Handler &&handler) const
    {
        const auto snapshot = m_slots;
        for (const std::optional<KeyEvent> &event : snapshot) {
            if (event)
                handler(*event);
        }
    }

private:
    std::array<std::optional<KeyEvent>, count> m_slots;
};

class InputModel : public QObject
{
    Q_OBJECT

public:
    /// Only under this input source does the application forward keys itself.
    static constexpr char kInputSourceUi[] = "Input source 2";
    /// Keys of the keyboard page are sent as their usage id alone.
    static constexpr quint32 kUsageIdMask = 0xFFFF;
    static constexpr quint32 kLeftWindowsKey = 0x700E3;
    static constexpr quint32 kRightWindowsKey = 0x700E7;
    static constexpr quint32 kPowerUsage = 0x66;
    static constexpr quint32 kVolumeUpUsage = 0x80;
    static constexpr quint32 kVolumeDownUsage = 0x81;

    explicit InputModel(FFI &parent);

    const QUuid &sessionId() const { return m_sessionId; }
    /// "map", "translate" or "legacy"; empty until first read.
    const QString &keyboardMode() const { return m_keyboardMode; }
    bool shift() const { return m_shift; }
    bool ctrl() const { return m_ctrl; }
    bool alt() const { return m_alt; }
    bool command() const { return m_command; }
    const ToReleaseKeys &toReleaseKeys() const { return m_toReleaseKeys; }

    bool keyboardPerm() const;
    bool isViewOnly() const;
    bool isCamera() const;
    /// The peer's version; empty without peer information.
    QString peerVersion() const;
    std::optional<QString> peerPlatform() const;

    bool relativeMouseMode() const { return m_relativeMouseMode; }
    /// Turns relative mouse mode on (once its lock centre is known) or off; true when the
    /// request was accepted.
    bool setRelativeMouseMode(bool on);
    void toggleRelativeMouseMode();
    bool isRelativeMouseModeSupported() const;
    QFuture<void> updatePointerLockCenter();
    RelativeMouseModel &relativeMouse() { return *m_relativeMouse; }
    /// The remote image's laid-out size, in logical pixels.
    void updateImageWidgetSize(QSizeF size);
    /// The core asks to leave relative mode: the modifiers are let go on the peer first.
    QFuture<void> exitRelativeMouseModeWithKeyRelease();
    /// The session closes: the mode ends and the window forgets it.
    void disposeRelativeMouseMode();
    /// Run whenever relative mode turns off (the page cancels its pending centre update).
    void setPointerLockCenterCancelHook(std::function<void()> hook);
    bool pointerInsideImage() const { return m_pointerInsideImage; }

    /// The pipeline every key event of the session's view goes through; the event always
    /// counts as handled.
    void handleKeyEvent(const KeyEvent &event);
    /// Sends one key message to the peer.
    void newKeyboardMode(const QString &character, quint32 usbHid, bool down);
    /// Caps lock 2, num lock 4, scroll lock 8.
    int buildLockModes() const;
    QFuture<void> updateKeyboardMode();
    /// The view gained (true) or lost the input focus; the mouse side starts afresh too.
    void enterOrLeave(bool enter);
    void resetModifiers();
    /// The modifiers held, as the session's mouse messages carry them.
    HeldModifiers heldModifiers() const { return {m_ctrl, m_shift, m_alt, m_command}; }

    /// Types `text` on the peer as keystrokes.
    QFuture<void> inputString(const QString &text);
    /// Types the peer's operating-system login password; not awaited.
    void inputOsPassword(const QString &password);

    /// Press, then 100 ms later release, of a usage as it stands.
    QFuture<void> tapHidKey(quint32 usage);
    QFuture<void> onMobilePower();
    QFuture<void> onMobileVolumeDown();
    QFuture<void> onMobileVolumeUp();
    void onMobileApps();
    QFuture<void> onMobileHome();
    QFuture<void> onMobileBack();

    // Local shortcuts (InputModelShortcuts.cpp).
    /// The session's local shortcut dispatcher, made at first use.
    LocalUiShortcutDispatcher &localUiShortcuts();
    /// The action bound to a key with these modifiers held, in the window's active shortcut
    /// configuration; none in a camera session, while shortcuts are off or passed through,
    /// and for bindings without modifiers.
    std::optional<QString> matchUiShortcut(
        quint32 physicalKey, bool alt, bool meta, bool ctrl, bool shift) const;

Q_SIGNALS:
    void relativeMouseModeChanged(bool on);

private:
    /// Matches a press of a view-only session against the shortcuts, with the keyboard as the
    /// window holds it (Alt Graph held: nothing matches); true when the event is swallowed.
    bool tryDispatchUiShortcut(const KeyEvent &event);
    /// Once a shortcut fired in view-only: takes the modifier flags from the keys held now.
    void syncUiShortcutModifiersAfterViewOnly(quint32 physicalKey);
    /// Presses again at the peer the modifiers a shortcut left released there.
    void restoreUiShortcutModifiers(const KeyEvent &event);

    void handleKeyDownEventModifiers(const KeyEvent &event);
    void handleKeyUpEventModifiers(const KeyEvent &event);
    bool isInputSourceUi() const;
    void setRelativeMouseModeFlag(bool on);

    QPointer<FFI> m_ffi;
    ModelContext &m_context;
    QString m_keyboardMode;
    bool m_shift = false;
    bool m_ctrl = false;
    bool m_alt = false;
    bool m_command = false;
    ToReleaseKeys m_toReleaseKeys;
    bool m_relativeMouseMode = false;
    bool m_pointerInsideImage = false;
    /// Relative mode reaches the window's map by peer until the mode is disposed.
    bool m_reportRelativeMode = true;
    std::function<void()> m_pointerLockCenterCancelHook;
    RelativeMouseModel *m_relativeMouse = nullptr;
    QUuid m_sessionId;
    LocalUiShortcutDispatcher *m_localUiShortcuts = nullptr;
};
