/*
 * Decides for each key event whether a local shortcut takes it, and runs the bound action at the
 * press or at the release. The set of fired keys and the deferred actions are shared by the
 * window's dispatchers, so a press seen by one session and its release seen by another still pair
 * up. Modifiers held when view-only ends are collected per dispatcher and handed out before the
 * next ordinary key press.
 */
#include "LocalUiShortcutDispatcher.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "common/InstanceRegistry.h"
#include "common/Logging.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kFirstModifier = 0x700E0; // left Control
constexpr quint32 kLastModifier = 0x700E7; // right Windows key

constexpr QLatin1StringView kKeyUpActions[]
    = {"close_tab"_L1, "switch_tab_next"_L1, "switch_tab_prev"_L1, "restart_remote"_L1,
        "switch_sides"_L1, "toggle_chat"_L1, "send_clipboard_keystrokes"_L1};

} // namespace

FiredShortcutKeys &FiredShortcutKeys::of(ModelContext &context)
{
    return context.registry().findOrMake<FiredShortcutKeys>(&context.registry());
}

LocalUiShortcutDispatcher::LocalUiShortcutDispatcher(
    FiredShortcutKeys &shared, Trigger onTrigger, QObject *parent)
    : QObject(parent)
    , m_shared(shared)
    , m_onTrigger(std::move(onTrigger))
{
}

bool LocalUiShortcutDispatcher::isModifier(quint32 physicalKey)
{
    return physicalKey >= kFirstModifier && physicalKey <= kLastModifier;
}

bool LocalUiShortcutDispatcher::isKeyUpAction(const QString &action)
{
    return std::find(std::begin(kKeyUpActions), std::end(kKeyUpActions), action)
        != std::end(kKeyUpActions);
}

bool LocalUiShortcutDispatcher::tryDispatch(
    const KeyEvent &event, const Matcher &match, bool viewOnly)
{
    const quint32 key = event.physicalKey;
    if (event.kind == KeyEvent::Kind::up) {
        if (!m_shared.firedKeys.remove(key))
            return false; // not a key that fired
        // The action runs on the dispatcher that took the press, which need not be this one. A key
        // without a deferred action yields an empty entry here, and its release is only swallowed.
        const auto deferred = m_shared.keyUpActions.take(key);
        if (deferred.dispatcher && !deferred.action.isEmpty())
            deferred.dispatcher->trigger(deferred.action);
        return true;
    }
    // Checked before matching, so a held key fires once and its repeats stay swallowed even if the
    // modifiers have changed since.
    if (m_shared.firedKeys.contains(key))
        return true; // a repeat (or another press) of a key that fired
    if (event.kind != KeyEvent::Kind::down || !match)
        return false;
    std::optional<QString> action;
    try {
        action = match();
    } catch (const std::exception &error) {
        qCDebug(lcInput).noquote() << "Local shortcut failed for (matching):" << error.what();
        return false;
    }
    if (!action)
        return false;
    // The key is recorded before the action runs, so its release is swallowed even if the action
    // moves the focus to another session. An empty action id marks the key as well, though trigger
    // then runs nothing.
    m_shared.firedKeys.insert(key);
    if (viewOnly)
        m_firedInViewOnly = true;
    if (isKeyUpAction(*action)) {
        m_shared.keyUpActions.insert(key, {this, *action});
    } else {
        // Drops an entry left under this key, so that the coming release cannot run an older
        // action.
        m_shared.keyUpActions.remove(key);
        trigger(*action);
    }
    return true;
}

void LocalUiShortcutDispatcher::trigger(const QString &action)
{
    if (action.isEmpty() || !m_onTrigger)
        return;
    try {
        m_onTrigger(action);
    } catch (const std::exception &error) {
        qCDebug(lcInput).noquote()
            << "Local shortcut failed for "_L1 + action + ": "_L1 + QString::fromUtf8(error.what());
    }
}

void LocalUiShortcutDispatcher::clear()
{
    // Entries whose dispatcher has been destroyed are cleared along with this one's.
    m_shared.keyUpActions.removeIf([this](const auto &entry) {
        return entry.value().dispatcher == this || !entry.value().dispatcher;
    });
    m_modifiersToRestore.clear();
    m_firedInViewOnly = false;
}

QList<quint32> LocalUiShortcutDispatcher::takeModifiersToRestore(
    const KeyEvent &event, const QSet<quint32> &held)
{
    // Runs on every event, releases included, so a modifier let go in the meantime is not pressed
    // again at the peer.
    m_modifiersToRestore.removeIf([&held](quint32 key) { return !held.contains(key); });
    const bool isDown = event.kind != KeyEvent::Kind::up;
    if (!isDown || isModifier(event.physicalKey))
        return {};
    return std::exchange(m_modifiersToRestore, {});
}

bool LocalUiShortcutDispatcher::resumeModifiersAfterViewOnly(quint32 key, const QSet<quint32> &held)
{
    if (!m_firedInViewOnly)
        return false;
    m_firedInViewOnly = false;
    QList<quint32> modifiers;
    for (const quint32 candidate : held) {
        // Modifiers already waiting are skipped, so none is handed out twice. With 0x700E2,
        // 0x70010 and 0x700E0 held and 0x70010 as the key, the list gains 0x700E0 and then
        // 0x700E2.
        if (isModifier(candidate) && candidate != key && !m_modifiersToRestore.contains(candidate))
            modifiers.append(candidate);
    }
    std::sort(modifiers.begin(), modifiers.end()); // QSet has no order of its own
    m_modifiersToRestore.append(modifiers);
    return true;
}
