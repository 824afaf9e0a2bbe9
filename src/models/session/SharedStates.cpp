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
    setOrPut<ObservableInt>(registry, tag(), 1);
}

ObservableInt *RemoteCountState::find(const InstanceRegistry &registry)
{
    return registry.find<ObservableInt>(tag());
}

void initSharedStates(InstanceRegistry &registry, const QString &peerId)
{
    PrivacyModeState::init(registry, peerId);
    BlockInputState::init(registry, peerId);
    CurrentDisplayState::init(registry, peerId);
    KeyboardEnabledState::init(registry, peerId);
    ShowRemoteCursorState::init(registry, peerId);
    ShowRemoteCursorLockState::init(registry, peerId);
    RemoteCursorMovedState::init(registry, peerId);
    FingerprintState::init(registry, peerId);
    PeerBoolOption::init(registry, peerId, [] { return false; });
    UnreadChatCountState::init(registry, peerId);
}

void removeSharedStates(InstanceRegistry &registry, const QString &peerId)
{
    PrivacyModeState::remove(registry, peerId);
    BlockInputState::remove(registry, peerId);
    CurrentDisplayState::remove(registry, peerId);
    ShowRemoteCursorState::remove(registry, peerId);
    ShowRemoteCursorLockState::remove(registry, peerId);
    KeyboardEnabledState::remove(registry, peerId);
    RemoteCursorMovedState::remove(registry, peerId);
    FingerprintState::remove(registry, peerId);
    PeerBoolOption::remove(registry, peerId);
    UnreadChatCountState::remove(registry, peerId);
}
