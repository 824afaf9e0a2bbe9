/*
 * Keeps a single KeyboardActionsState per instance registry, created on first use, and combines it
 * with the stored choice to decide on the Wayland keyboard prompt.
 */
#include "KeyboardActionsState.h"

#include "common/InstanceRegistry.h"

// The owner matters only on the call that creates the state; later calls return the registered one
// and ignore it.
KeyboardActionsState &KeyboardActionsState::of(InstanceRegistry &registry, QObject *owner)
{
    if (KeyboardActionsState *state = registry.find<KeyboardActionsState>())
        return *state;
    auto *state = new KeyboardActionsState(owner);
    registry.put(state);
    return *state;
}

bool shouldShowWaylandKeyboardPrompt(bool storedForPeer, const QString &sessionId,
    bool peerIsWayland, const KeyboardActionsState &state)
{
    return peerIsWayland && !storedForPeer
        && !state.isWaylandKeyboardPromptSuppressedForConnection(sessionId);
}
