/*
 * Takes the key events of one session's view through a chain of checks and sends what is left to
 * the peer as key messages. Each modifier press sets a flag and stores a ready-made key-up, which
 * enterOrLeave later replays through the same chain so that no modifier stays down at the peer.
 * Relative mouse mode is run by a RelativeMouseModel that reads and changes this object's state
 * through callbacks. The session is held weakly, so the permission and peer queries have an answer
 * for when it is gone.
 */
#include "InputModel.h"

#include "QuorvaneGeneralOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"
#include "models/input/MouseInput.h"
#include "models/input/RelativeMouseModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/shortcuts/LocalUiShortcutDispatcher.h"
#include "models/window/CoreQueries.h"
#include "models/window/ModelContext.h"
#include "models/window/StateGlobal.h"
#include "platform/KeyboardLocks.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto kTapHold = 100ms;
constexpr auto kAppsHold = 500ms;
/// Peers before this version have no back button: a right click goes back there.
const auto kBackButtonVersion = "1.3.8"_L1;

/// Which flag and which release slot each modifier key keeps.
std::optional<std::pair<ToReleaseKeys::Slot, int>> modifierOf(KeyEvent::Logical key)
{
    // The second member names the flag: 0 shift, 1 ctrl, 2 alt, 3 command.
    switch (key) {
    case KeyEvent::Logical::altLeft:
        return std::pair {ToReleaseKeys::lalt, 2};
    case KeyEvent::Logical::altRight:
        return std::pair {ToReleaseKeys::ralt, 2};
    case KeyEvent::Logical::controlLeft:
        return std::pair {ToReleaseKeys::lctrl, 1};
    case KeyEvent::Logical::controlRight:
        return std::pair {ToReleaseKeys::rctrl, 1};
    case KeyEvent::Logical::shiftLeft:
        return std::pair {ToReleaseKeys::lshift, 0};
    case KeyEvent::Logical::shiftRight:
        return std::pair {ToReleaseKeys::rshift, 0};
    case KeyEvent::Logical::metaLeft:
        return std::pair {ToReleaseKeys::lcommand, 3};
    case KeyEvent::Logical::metaRight:
        return std::pair {ToReleaseKeys::rcommand, 3};
    case KeyEvent::Logical::superKey:
        return std::pair {ToReleaseKeys::superKey, 3};
    case KeyEvent::Logical::other:
    // Alt Graph sets no flag and gets no release slot, so it goes out as an ordinary key.
    case KeyEvent::Logical::altGraph:
        break;
    }
    return std::nullopt;
}

// For calls whose result nobody waits for: the finished future is dropped.
void ignoreOutcome(const QFuture<void> &)
{
}

} // namespace

bool ToReleaseKeys::isEmpty() const
{
    for (const std::optional<KeyEvent> &slot : m_slots) {
        if (slot)
            return false;
    }
    return true;
}

InputModel::InputModel(FFI &parent)
    : QObject(&parent)
    , m_ffi(&parent)
    , m_context(parent.context())
    , m_sessionId(parent.sessionId())
{
    // The mode flag, the modifiers and the pointer-inside flag stay in this object. The links read
    // them at each call, so the relative mouse model sees current values and keeps no copy that
    // could go stale.
    RelativeMouseModel::Links links;
    links.enabled = [this] { return m_relativeMouseMode; };
    links.setEnabled = [this](bool on) { setRelativeMouseModeFlag(on); };
    links.keyboardPerm = [this] { return keyboardPerm(); };
    links.isViewCamera = [this] { return isCamera(); };
    links.peerVersion = [this] { return peerVersion(); };
    links.peerPlatform = [this] { return peerPlatform(); };
    links.modifiers = [this] { return heldModifiers(); };
    links.isPointerInsideImage = [this] { return m_pointerInsideImage; };
    links.setPointerInsideImage = [this](bool inside) { m_pointerInsideImage = inside; };
    m_relativeMouse = new RelativeMouseModel(parent, std::move(links), this);
    // The hook is looked up when the mode ends, not now, so one set later is used and one cleared
    // by disposeRelativeMouseMode is skipped.
    m_relativeMouse->onDisabled = [this] {
        if (m_pointerLockCenterCancelHook)
            m_pointerLockCenterCancelHook();
    };
}

bool InputModel::keyboardPerm() const
{
    // m_ffi turns null when the session object is destroyed; no permission is reported then.
    return m_ffi && m_ffi->ffiModel().peerPermissions().keyboard();
}

bool InputModel::isViewOnly() const
{
    return m_ffi && m_ffi->ffiModel().viewOnly();
}

bool InputModel::isCamera() const
{
    return m_ffi && m_ffi->connType() == ConnType::viewCamera;
}

QString InputModel::peerVersion() const
{
    return m_ffi ? m_ffi->ffiModel().peerInfo().version : QString();
}

std::optional<QString> InputModel::peerPlatform() const
{
    // Empty optional means the session is gone, which differs from a platform string that is
    // merely empty.
    if (!m_ffi)
        return std::nullopt;
    return m_ffi->ffiModel().peerInfo().platform;
}

bool InputModel::isInputSourceUi() const
{
    return m_context.stateGlobal().getInputSource() == QLatin1StringView(kInputSourceUi);
}

void InputModel::setRelativeMouseModeFlag(bool on)
{
    // Setting the same value again stops here, so the signal marks real changes only.
    if (on == m_relativeMouseMode)
        return;
    m_relativeMouseMode = on;
    // The tab bar's hint reads it by peer.
    if (m_reportRelativeMode && m_ffi && !m_ffi->id().isEmpty())
        m_context.stateGlobal().setRelativeMouseMode(m_ffi->id(), on);
    Q_EMIT relativeMouseModeChanged(on);
}

bool InputModel::setRelativeMouseMode(bool on)
{
    return m_relativeMouse->setRelativeMouseMode(on);
}

void InputModel::toggleRelativeMouseMode()
{
    m_relativeMouse->toggleRelativeMouseMode();
}

bool InputModel::isRelativeMouseModeSupported() const
{
    return m_relativeMouse->isSupported();
}

QFuture<void> InputModel::updatePointerLockCenter()
{
    return m_relativeMouse->updatePointerLockCenter();
}

void InputModel::updateImageWidgetSize(QSizeF size)
{
    m_relativeMouse->updateImageWidgetSize(size);
}

void InputModel::setPointerLockCenterCancelHook(std::function<void()> hook)
{
    m_pointerLockCenterCancelHook = std::move(hook);
}

QFuture<void> InputModel::exitRelativeMouseModeWithKeyRelease()
{
    if (!m_relativeMouseMode)
        return async::done();
    static const char *const kModifierKeys[]
        = {"Control_L", "Control_R", "Alt_L", "Alt_R", "Shift_L", "Shift_R", "Meta_L", "Meta_R"};
    // Both the left and the right key of each modifier are let go, whatever the local flags say.
    // The try block sits inside the loop so that one failing key-up does not keep the others from
    // being sent.
    QList<QFuture<void>> keyUps;
    for (const char *name : kModifierKeys) {
        try {
            keyUps.append(m_ffi->sessionOps().sessionInputKey(
                m_sessionId, QString::fromLatin1(name), false, false, false, false, false, false));
        } catch (const std::exception &error) {
            qCDebug(lcInput) << "[RelMouse] a key-up failed:" << error.what();
        }
    }
    // The local flags follow the key-ups, and the mode is turned off only after both. The returned
    // future covers the key-ups that could be started.
    resetModifiers();
    (void)setRelativeMouseMode(false);
    return async::whenAll(this, keyUps);
}

void InputModel::disposeRelativeMouseMode()
{
    // The hook is cleared after dispose, so an onDisabled raised during it still finds the hook.
    // Reporting is switched off before the peer's entry is removed, since a later flag change
    // would otherwise put the entry back.
    m_relativeMouse->dispose();
    m_pointerLockCenterCancelHook = nullptr;
    m_reportRelativeMode = false;
    if (m_ffi && !m_ffi->id().isEmpty())
        m_context.stateGlobal().removeRelativeMouseMode(m_ffi->id());
}

void InputModel::handleKeyEvent(const KeyEvent &event)
{
    // The rest of a key that fired a shortcut (in any session of the window) is swallowed.
    if (localUiShortcuts().tryDispatch(event))
        return;
    // Checked before the camera and input source tests, so shortcuts still get their chance in a
    // view-only session whichever input source is set.
    if (isViewOnly()) {
        tryDispatchUiShortcut(event);
        return; // nothing of a view-only session reaches the peer
    }
    if (isCamera())
        return;
    if (!isInputSourceUi())
        return; // the core forwards the keys itself
    // Has to come before the relative mode check and the modifier handling below, as both work
    // with the flags this may correct.
    syncUiShortcutModifiersAfterViewOnly(event.physicalKey);
    if (event.physicalKey == kLeftWindowsKey || event.physicalKey == kRightWindowsKey)
        return; // never forwarded by this path
    // The exit chord's second key-down leaves relative mode and goes no further.
    if (m_relativeMouse->handleKeyEvent(event, m_alt, m_command, m_ctrl))
        return;
    // The relative mode check above saw the flags as they were before this event; they change only
    // now. A repeat is neither up nor down here: it leaves flags and slots alone but is still sent
    // as a key-down.
    if (event.kind == KeyEvent::Kind::up)
        handleKeyUpEventModifiers(event);
    else if (event.kind == KeyEvent::Kind::down)
        handleKeyDownEventModifiers(event);
    // Runs before the key itself is sent, so that the modifiers are down again at the peer when
    // the key arrives. The mask then cuts the usage page off: 0x700E1 goes out as 0xE1.
    restoreUiShortcutModifiers(event);
    newKeyboardMode(event.character.value_or(QString()), event.physicalKey & kUsageIdMask,
        event.kind != KeyEvent::Kind::up);
}

void InputModel::handleKeyDownEventModifiers(const KeyEvent &event)
{
    const auto modifier = modifierOf(event.logicalKey);
    if (!modifier)
        return;
    // The order must match the numbers modifierOf returns. The right control key gives 1 and the
    // slot rctrl, so it sets m_ctrl.
    bool *flags[] = {&m_shift, &m_ctrl, &m_alt, &m_command};
    *flags[modifier->second] = true;
    // The key-up is built from the press and kept until the real one arrives. It carries no
    // character, so a replay sends an empty string with the usage.
    KeyEvent release;
    release.kind = KeyEvent::Kind::up;
    release.physicalKey = event.physicalKey;
    release.logicalKey = event.logicalKey;
    release.timeStamp = event.timeStamp;
    m_toReleaseKeys[modifier->first] = std::move(release);
}

void InputModel::handleKeyUpEventModifiers(const KeyEvent &event)
{
    const auto modifier = modifierOf(event.logicalKey);
    if (!modifier)
        return;
    bool *flags[] = {&m_shift, &m_ctrl, &m_alt, &m_command};
    *flags[modifier->second] = false;
    // With the slot empty, leaving the view will not release this key a second time.
    m_toReleaseKeys[modifier->first].reset();
}

void InputModel::newKeyboardMode(const QString &character, quint32 usbHid, bool down)
{
    // Not awaited: the next key goes out after this one, whatever the core answers.
    try {
        // The try block catches only what the call itself throws; a failure that comes later is in
        // the future, which ignoreOutcome receives.
        async::onFinished(m_ffi->sessionOps().sessionHandleUiKeyEvent(
                              m_sessionId, character, qint32(usbHid), buildLockModes(), down),
            this, ignoreOutcome);
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "a key message failed:" << error.what();
    }
}

int InputModel::buildLockModes() const
{
    const LockStates locks = m_context.keyboardLocks().current();
    // The bits are combined, so caps lock and scroll lock together give 2 | 8 = 10.
    return (locks.capsLock ? 2 : 0) | (locks.numLock ? 4 : 0) | (locks.scrollLock ? 8 : 0);
}

QFuture<void> InputModel::updateKeyboardMode()
{
    QPointer<InputModel> self(this);
    return async::then(m_ffi->sessionOps().sessionGetKeyboardMode(m_sessionId), this,
        [self](const std::optional<QString> &mode) {
            // The answer may come after this object is gone, hence the guarded pointer. When the
            // core has no mode stored, "legacy" is taken.
            if (self)
                self->m_keyboardMode = mode.value_or(u"legacy"_s);
        });
}

void InputModel::enterOrLeave(bool enter)
{
    // Comes first, while the modifier state is still intact. The key-ups pass through
    // handleKeyEvent like real ones, so one that is stopped on the way, as in a view-only session,
    // leaves its slot filled for the next change of focus.
    m_toReleaseKeys.release([this](const KeyEvent &event) { handleKeyEvent(event); });
    if (m_ffi)
        m_ffi->mouseInput().enterOrLeave();
    // Clears also the flags whose replayed key-up did not get through.
    if (!enter)
        resetModifiers();
    // Set before the relative mouse model is told, because it can read this flag back through its
    // link.
    m_pointerInsideImage = enter;
    m_relativeMouse->onEnterOrLeaveImage(enter);
    try {
        // Under the other input sources the core handles the keys itself, so it has to know when
        // the view is entered or left.
        if (!isInputSourceUi())
            m_ffi->sessionOps().sessionEnterOrLeave(m_sessionId, enter);
        if (enter)
            async::onFinished(m_context.platformFFI().generalOps().setCurSessionId(m_sessionId),
                this, ignoreOutcome);
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "entering or leaving the view failed:" << error.what();
    }
}

void InputModel::resetModifiers()
{
    m_command = false;
    m_alt = false;
    m_ctrl = false;
    m_shift = false;
    // The dispatcher's state is dropped only when the session is gone or closed. An ordinary loss
    // of focus keeps it, so the rest of a key that fired a shortcut can still be swallowed.
    if ((!m_ffi || m_ffi->isClosed()) && m_localUiShortcuts)
        m_localUiShortcuts->clear();
}

QFuture<void> InputModel::inputString(const QString &text)
{
    return m_ffi->sessionOps().sessionInputString(m_sessionId, text);
}

void InputModel::inputOsPassword(const QString &password)
{
    try {
        async::onFinished(
            m_ffi->sessionOps().sessionInputOsPassword(m_sessionId, password), this, ignoreOutcome);
    } catch (const std::exception &error) {
        qCDebug(lcInput) << "typing the OS password failed:" << error.what();
    }
}

QFuture<void> InputModel::tapHidKey(quint32 usage)
{
    // The usage is sent without the mask of the key pipeline, so callers pass the bare number,
    // such as 0x66 for power.
    newKeyboardMode(u"ui_key"_s, usage, true);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QPointer<InputModel> self(this);
    // The promise is shared with the timer, which outlives this call. It is finished even if the
    // model is gone by then, and otherwise only after the key-up was handed over.
    m_context.clock().singleShot(kTapHold, this, [self, usage, promise] {
        if (self)
            self->newKeyboardMode(u"ui_key"_s, usage, false);
        promise->finish();
    });
    return promise->future();
}

QFuture<void> InputModel::onMobilePower()
{
    return tapHidKey(kPowerUsage);
}

QFuture<void> InputModel::onMobileVolumeDown()
{
    return tapHidKey(kVolumeDownUsage);
}

QFuture<void> InputModel::onMobileVolumeUp()
{
    return tapHidKey(kVolumeUpUsage);
}

void InputModel::onMobileApps()
{
    if (!m_ffi)
        return;
    // The wheel button is held for 500 ms here, while onMobileHome taps the same button; the
    // length of the press is what tells the two actions apart.
    async::onFinished(m_ffi->mouseInput().tapDown(MouseButton::wheel), this, ignoreOutcome);
    // The timer keeps a weak pointer to the session, so a session closed within the 500 ms gets no
    // button release.
    QPointer<FFI> ffi = m_ffi;
    m_context.clock().singleShot(kAppsHold, this, [ffi] {
        if (ffi)
            async::onFinished(
                ffi->mouseInput().tapUp(MouseButton::wheel), ffi.data(), ignoreOutcome);
    });
}

QFuture<void> InputModel::onMobileHome()
{
    return m_ffi ? m_ffi->mouseInput().tap(MouseButton::wheel) : async::done();
}

QFuture<void> InputModel::onMobileBack()
{
    if (!m_ffi)
        return async::done();
    // A peer at 1.3.7 gets a right click, one at 1.3.8 the back button.
    const bool old = versionCmp(m_context.platformFFI(), peerVersion(), kBackButtonVersion) < 0;
    return m_ffi->mouseInput().tap(old ? MouseButton::right : MouseButton::back);
}
