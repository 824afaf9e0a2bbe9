/*
 * Finds or makes the window's shared state and decides from the peer and both kinds of consent
 * whether keystrokes must wait for the user.
 */
#include "KeyboardActionsState.h"

#include "common/InstanceRegistry.h"

KeyboardActionsState &KeyboardActionsState::of(InstanceRegistry &registry, QObject *owner)
{
    return registry.findOrMake<KeyboardActionsState>(owner);
}

bool shouldShowWaylandKeyboardPrompt(bool storedForPeer, const QString &sessionId,
    bool peerIsWayland, const KeyboardActionsState &state)
{
    return peerIsWayland && !storedForPeer
        && !state.isWaylandKeyboardPromptSuppressedForConnection(sessionId);
}
