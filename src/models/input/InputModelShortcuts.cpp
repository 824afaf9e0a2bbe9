// The input model's side of local shortcuts: matching a key against the configuration, and
// keeping the modifiers right at the peer around a view-only phase.

#include "InputModel.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/HidKeyNames.h"
#include "models/input/HeldKeys.h"
#include "models/session/FFI.h"
#include "models/shortcuts/LocalUiShortcutDispatcher.h"
#include "models/shortcuts/ShortcutConfig.h"
#include "models/shortcuts/ShortcutModel.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

LocalUiShortcutDispatcher &InputModel::localUiShortcuts()
{
    // Built on first use and kept, so each call works with the same dispatcher and whatever state
    // it holds.
    if (!m_localUiShortcuts) {
        QPointer<FFI> ffi = m_ffi;
        m_localUiShortcuts = new LocalUiShortcutDispatcher(
            FiredShortcutKeys::of(m_context),
            [ffi](const QString &action) {
                // The action may fire once the FFI is gone or its session closed. The QPointer
                // turns null with the object, and a closed session runs nothing.
                if (ffi && !ffi->isClosed())
                    async::onFinished(ffi->shortcutModel().onTriggered(action), ffi.data(),
                        [](const QFuture<void> &) {});
            },
            this);
    }
    return *m_localUiShortcuts;
}

std::optional<QString> InputModel::matchUiShortcut(
    quint32 physicalKey, bool alt, bool meta, bool ctrl, bool shift) const
{
    Q_UNUSED(meta); // Control is the primary modifier here; the Windows key binds nothing
    if (isCamera())
        return std::nullopt;
    const std::optional<std::string_view> name = hidkeys::physicalKeyName(physicalKey);
    if (!name)
        return std::nullopt;
    const std::shared_ptr<const ShortcutConfig> config = ShortcutModel::config(m_context, true);
    if (!config->enabled() || config->passThrough())
        return std::nullopt;
    // The order primary, alt, shift matters, because the comparison below goes element by element
    // and must line up with the canonical form of the binding. Ctrl and Shift held give primary,
    // shift.
    QStringList held;
    if (ctrl)
        held.append(u"primary"_s);
    if (alt)
        held.append(u"alt"_s);
    if (shift)
        held.append(u"shift"_s);
    const QString keyName = QString::fromUtf8(name->data(), qsizetype(name->size()));
    for (const QJsonObject &binding : config->bindings()) {
        const QJsonValue action = binding.value("action"_L1);
        if (!action.isString() || binding.value("key"_L1).toString() != keyName)
            continue;
        const QStringList mods
            = canonicalShortcutModsForSave(shortcutModSetFrom(binding.value("mods"_L1)));
        // A binding without modifiers is passed over, so a plain key stays free for typing. The
        // match is exact: with Ctrl and Shift held, a binding of primary alone does not fire. The
        // first binding that fits wins.
        if (!mods.isEmpty() && mods == held)
            return action.toString();
    }
    return std::nullopt;
}

bool InputModel::tryDispatchUiShortcut(const KeyEvent &event)
{
    const HeldKeys &keys = HeldKeys::of(m_context);
    const quint32 physicalKey = event.physicalKey;
    // The lookup goes in as a callback that reads the held keys when it runs, not when it is
    // built.
    return localUiShortcuts().tryDispatch(
        event,
        [this, &keys, physicalKey]() -> std::optional<QString> {
            if (keys.altGraph())
                return std::nullopt; // it types characters, it is no modifier of a shortcut
            return matchUiShortcut(
                physicalKey, keys.alt(), keys.meta(), keys.control(), keys.shift());
        },
        isViewOnly());
}

void InputModel::syncUiShortcutModifiersAfterViewOnly(quint32 physicalKey)
{
    if (!isInputSourceUi())
        return;
    const HeldKeys &keys = HeldKeys::of(m_context);
    // When nothing is to be resumed, the four flags keep their values. Otherwise all of them are
    // copied from the keys held now, so none stays set for a key let go meanwhile.
    if (!localUiShortcuts().resumeModifiersAfterViewOnly(physicalKey, keys.physicalKeys()))
        return;
    m_ctrl = keys.control();
    m_alt = keys.alt();
    m_shift = keys.shift();
    m_command = keys.meta();
}

void InputModel::restoreUiShortcutModifiers(const KeyEvent &event)
{
    const QSet<quint32> &held = HeldKeys::of(m_context).physicalKeys();
    // A held key is a full HID usage with its page in the upper bits; the mask leaves the usage
    // id.
    for (const quint32 key : localUiShortcuts().takeModifiersToRestore(event, held))
        newKeyboardMode(QString(), key & kUsageIdMask, true);
}
