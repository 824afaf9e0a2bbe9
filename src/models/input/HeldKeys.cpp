/*
 * Keeps the set of physical keys down in a window and answers the modifier questions from it, so
 * shift, for example, stays true until both the left and the right key are up. Alt Graph is kept
 * apart, as a flag.
 */
#include "HeldKeys.h"

#include "common/InstanceRegistry.h"
#include "models/window/ModelContext.h"

namespace {

constexpr quint32 kLeftControl = 0x700E0;
constexpr quint32 kLeftShift = 0x700E1;
constexpr quint32 kLeftAlt = 0x700E2;
constexpr quint32 kLeftMeta = 0x700E3;
constexpr quint32 kRightControl = 0x700E4;
constexpr quint32 kRightShift = 0x700E5;
constexpr quint32 kRightAlt = 0x700E6;
constexpr quint32 kRightMeta = 0x700E7;

} // namespace

HeldKeys &HeldKeys::of(ModelContext &context)
{
    return context.registry().findOrMake<HeldKeys>(&context.registry());
}

void HeldKeys::onKeyEvent(const KeyEvent &event)
{
    // A repeat counts as down too; inserting a key that is already in the set changes nothing.
    const bool down = event.kind != KeyEvent::Kind::up;
    if (event.physicalKey != 0) {
        if (down)
            m_physical.insert(event.physicalKey);
        else
            m_physical.remove(event.physicalKey);
    }
    // Told by the logical key, so it is tracked even when the event carries no physical key.
    if (event.logicalKey == KeyEvent::Logical::altGraph)
        m_altGraph = down;
}

void HeldKeys::clear()
{
    m_physical.clear();
    m_altGraph = false;
}

bool HeldKeys::eitherHeld(quint32 left, quint32 right) const
{
    return m_physical.contains(left) || m_physical.contains(right);
}

bool HeldKeys::control() const
{
    return eitherHeld(kLeftControl, kRightControl);
}

bool HeldKeys::shift() const
{
    return eitherHeld(kLeftShift, kRightShift);
}

bool HeldKeys::alt() const
{
    return eitherHeld(kLeftAlt, kRightAlt);
}

bool HeldKeys::meta() const
{
    return eitherHeld(kLeftMeta, kRightMeta);
}
