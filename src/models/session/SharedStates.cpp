/*
 * Registers, finds and deletes the observable values that a window keeps per peer, plus its tab
 * count. Each holder builds its tag and goes through the instance registry, so nothing is stored
 * here. A table of init and remove functions drives the page's values as one set; the connection
 * type and the tab count are not in it and are managed by separate calls.
 */
#include "SharedStates.h"

using namespace Qt::StringLiterals;

using sharedstates::removeTagged;
using sharedstates::setOrPut;

QString PeerBoolOption::tag(const QString &peerId)
{
    return "peer_{"_L1 + QLatin1StringView(kOption) + "}_"_L1 + peerId;
}

void PeerBoolOption::init(
    InstanceRegistry &registry, const QString &peerId, const std::function<bool()> &initial)
{
    setOrPut<ObservableBool>(registry, tag(peerId), initial());
}

ObservableBool *PeerBoolOption::find(const InstanceRegistry &registry, const QString &peerId)
{
    return registry.find<ObservableBool>(tag(peerId));
}

void PeerBoolOption::remove(InstanceRegistry &registry, const QString &peerId)
{
    removeTagged<ObservableBool>(registry, tag(peerId));
}

QString ConnectionTypeState::tag(const QString &peerId)
{
    return "connection_type_"_L1 + peerId;
}

void ConnectionTypeState::init(InstanceRegistry &registry, const QString &peerId)
{
    // An object already registered keeps its state and its address, so a repeated init for the
    // same peer changes nothing.
    if (!find(registry, peerId))
        registry.put(new ConnectionType(&registry), tag(peerId));
}

ConnectionType *ConnectionTypeState::find(const InstanceRegistry &registry, const QString &peerId)
{
    return registry.find<ConnectionType>(tag(peerId));
}

void ConnectionTypeState::remove(InstanceRegistry &registry, const QString &peerId)
{
    removeTagged<ConnectionType>(registry, tag(peerId));
}

QString RemoteCountState::tag()
{
    return u"remote_count_"_s;
}

void RemoteCountState::init(InstanceRegistry &registry)
{
    // A repeated init writes 1 into the existing object instead of replacing it, so pointers from
    // find stay valid.
    setOrPut<ObservableInt>(registry, tag(), 1);
}

ObservableInt *RemoteCountState::find(const InstanceRegistry &registry)
{
    return registry.find<ObservableInt>(tag());
}

namespace {

/// How one per-peer value of a page is registered and removed.
struct PageState {
    // Plain function pointers are enough, as the holders' operations are static and the table's
    // lambda captures nothing.
    void (*init)(InstanceRegistry &registry, const QString &peerId);
    void (*remove)(InstanceRegistry &registry, const QString &peerId);
};

template <class State> constexpr PageState pageState()
{
    // Fits holders whose init takes only the registry and the peer id; PeerBoolOption::init needs
    // a third argument, so the table wraps it in a lambda.
    return {&State::init, &State::remove};
}

/// The values a remote-desktop or camera page keeps per peer, in the order they are registered.
constexpr PageState kPageStates[] = {
    pageState<PrivacyModeState>(),
    pageState<BlockInputState>(),
    pageState<CurrentDisplayState>(),
    pageState<KeyboardEnabledState>(),
    pageState<ShowRemoteCursorState>(),
    pageState<ShowRemoteCursorLockState>(),
    pageState<RemoteCursorMovedState>(),
    pageState<FingerprintState>(),
    {[](InstanceRegistry &registry, const QString &peerId) {
         PeerBoolOption::init(registry, peerId, [] { return false; });
     },
        &PeerBoolOption::remove},
    pageState<UnreadChatCountState>(),
};

} // namespace

void initSharedStates(InstanceRegistry &registry, const QString &peerId)
{
    for (const PageState &state : kPageStates)
        state.init(registry, peerId);
}

void removeSharedStates(InstanceRegistry &registry, const QString &peerId)
{
    // Removal deletes the observables, so a pointer obtained from find earlier must not be used
    // after this.
    for (const PageState &state : kPageStates)
        state.remove(registry, peerId);
}
