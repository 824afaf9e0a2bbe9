/// The facts about a peer that views without the session object show (tab bar, toolbar menus,
/// shortcut actions, the remote page): observable values in the window's instance registry,
/// each under a tag made of a fixed prefix and the peer id, so any view of the window finds a
/// peer's value by the peer id alone. Each window has its own registry: a peer open in two
/// windows has two independent sets. GUI thread.
///
/// Every holder offers the same static operations: `tag`, `init` (register the initial value,
/// or reset or keep an existing one), `find` (null when nothing is registered: writers that may
/// run without states skip the write) and `remove` (nothing when nothing is registered).
#pragma once

#include <functional>

#include <QString>

#include "common/InstanceRegistry.h"
#include "common/Observable.h"
#include "models/session/ConnectionType.h"

namespace sharedstates {

/// Sets the value registered under `tag`, or registers a new one holding it.
template <class Value, class V>
void setOrPut(InstanceRegistry &registry, const QString &tag, const V &value)
{
    if (Value *existing = registry.find<Value>(tag))
        existing->setValue(value);
    else
        registry.put(new Value(value, &registry), tag);
}

/// Forgets and deletes the value registered under `tag`, if any.
template <class Value> void removeTagged(InstanceRegistry &registry, const QString &tag)
{
    Value *value = registry.find<Value>(tag);
    registry.remove<Value>(tag);
    delete value;
}

/// The operations of one per-peer holder; `Traits` names the value's kind, the tag prefix, the
/// initial value and whether `init` keeps an existing value instead of resetting it.
template <class Traits> class PeerState
{
public:
    using Value = typename Traits::Value;

    static QString tag(const QString &peerId) { return QLatin1StringView(Traits::prefix) + peerId; }

    static void init(InstanceRegistry &registry, const QString &peerId)
    {
        if (Traits::keepExisting && find(registry, peerId))
            return;
        setOrPut<Value>(registry, tag(peerId), Traits::initial());
    }

    static Value *find(const InstanceRegistry &registry, const QString &peerId)
    {
        return registry.find<Value>(tag(peerId));
    }

    /// Writes the peer's value; skipped (false) when this window registered none, as for
    /// sessions without a remote page.
    template <class V>
    static bool set(const InstanceRegistry &registry, const QString &peerId, const V &value)
    {
        Value *registered = find(registry, peerId);
        if (registered)
            registered->setValue(value);
        return registered != nullptr;
    }

    static void remove(InstanceRegistry &registry, const QString &peerId)
    {
        removeTagged<Value>(registry, tag(peerId));
    }
};

struct PrivacyMode {
    using Value = ObservableText;
    static constexpr char prefix[] = "privacy_mode_";
    static QString initial() { return {}; }
    static constexpr bool keepExisting = true;
};
struct BlockInput {
    using Value = ObservableBool;
    static constexpr char prefix[] = "block_input_";
    static bool initial() { return false; }
    static constexpr bool keepExisting = false;
};
struct CurrentDisplay {
    using Value = ObservableInt;
    static constexpr char prefix[] = "current_display_";
    static int initial() { return 0; }
    static constexpr bool keepExisting = false;
};
struct KeyboardEnabled {
    using Value = ObservableBool;
    static constexpr char prefix[] = "keyboard_enabled_";
    static bool initial() { return true; }
    static constexpr bool keepExisting = false;
};
struct ShowRemoteCursor {
    using Value = ObservableBool;
    static constexpr char prefix[] = "show_remote_cursor_";
    static bool initial() { return false; }
    static constexpr bool keepExisting = false;
};
struct ShowRemoteCursorLock {
    using Value = ObservableBool;
    static constexpr char prefix[] = "show_remote_cursor_lock_";
    static bool initial() { return false; }
    static constexpr bool keepExisting = false;
};
struct RemoteCursorMoved {
    using Value = ObservableBool;
    static constexpr char prefix[] = "remote_cursor_moved_";
    static bool initial() { return false; }
    static constexpr bool keepExisting = false;
};
struct Fingerprint {
    using Value = ObservableText;
    static constexpr char prefix[] = "fingerprint_";
    static QString initial() { return {}; }
    static constexpr bool keepExisting = false;
};
struct UnreadChatCount {
    using Value = ObservableInt;
    static constexpr char prefix[] = "unread_chat_count_";
    static int initial() { return 0; }
    static constexpr bool keepExisting = false;
};

} // namespace sharedstates

/// The key of the privacy-mode implementation in force on the peer; empty while it is off.
/// `init` keeps a key already set.
using PrivacyModeState = sharedstates::PeerState<sharedstates::PrivacyMode>;
/// The peer's local user input is blocked.
using BlockInputState = sharedstates::PeerState<sharedstates::BlockInput>;
/// The peer display shown, -1 for all of them.
using CurrentDisplayState = sharedstates::PeerState<sharedstates::CurrentDisplay>;
/// The peer grants keyboard (control) permission.
using KeyboardEnabledState = sharedstates::PeerState<sharedstates::KeyboardEnabled>;
/// The peer's cursor is drawn locally.
using ShowRemoteCursorState = sharedstates::PeerState<sharedstates::ShowRemoteCursor>;
/// "Show remote cursor" is locked because the view follows the peer's cursor.
using ShowRemoteCursorLockState = sharedstates::PeerState<sharedstates::ShowRemoteCursorLock>;
/// The peer moved its cursor after the local pointer was last active.
using RemoteCursorMovedState = sharedstates::PeerState<sharedstates::RemoteCursorMoved>;
/// The fingerprint of the peer's key.
using FingerprintState = sharedstates::PeerState<sharedstates::Fingerprint>;
/// Chat messages of the peer not yet seen.
using UnreadChatCountState = sharedstates::PeerState<sharedstates::UnreadChatCount>;

/// The per-peer "zoom-cursor" option (the cursor scales with the remote image). Its tag holds
/// the option's name in braces: "peer_{zoom-cursor}_" and the peer id.
class PeerBoolOption
{
public:
    static constexpr char kOption[] = "zoom-cursor";

    static QString tag(const QString &peerId);
    /// Registers or resets the value to what `initial` yields (called once either way).
    static void init(
        InstanceRegistry &registry, const QString &peerId, const std::function<bool()> &initial);
    static ObservableBool *find(const InstanceRegistry &registry, const QString &peerId);
    static void remove(InstanceRegistry &registry, const QString &peerId);
};

/// How this window is connected to the peer. Lives from the peer's tab being added until it is
/// removed (not with the page); `init` keeps an existing object.
class ConnectionTypeState
{
public:
    static QString tag(const QString &peerId);
    static void init(InstanceRegistry &registry, const QString &peerId);
    static ConnectionType *find(const InstanceRegistry &registry, const QString &peerId);
    static void remove(InstanceRegistry &registry, const QString &peerId);
};

/// The number of tabs in this window's remote-desktop tab bar (no peer id; lives with the
/// window). `init` sets it to 1.
class RemoteCountState
{
public:
    static QString tag();
    static void init(InstanceRegistry &registry);
    static ObservableInt *find(const InstanceRegistry &registry);
};

/// Registers the per-peer values a remote-desktop or camera page shows, in a fixed order;
/// values left from an earlier page of the peer are reset, except the privacy-mode key.
void initSharedStates(InstanceRegistry &registry, const QString &peerId);
/// Removes those values when the page goes (the connection type stays with the tab).
void removeSharedStates(InstanceRegistry &registry, const QString &peerId);
