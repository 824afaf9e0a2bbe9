/*
 * Settles, for each pointer, which of its registered members gets the gesture. Members enter
 * through add and vote through the Entry it returns; close applies a win claimed earlier or a win
 * by default, and sweep picks the first member left. A decided arena leaves m_arenas before the
 * winner is told, which is why later votes do nothing. Members are held as raw pointers and not
 * owned, so one that goes away has to be taken out with forget.
 */
#include "GestureArena.h"

void GestureArena::Entry::resolve(bool accepted) const
{
    if (m_arena)
        m_arena->resolve(m_pointer, m_member, accepted);
}

GestureArena::Entry GestureArena::add(int pointer, GestureArenaMember &member)
{
    State &state = m_arenas[pointer];
    if (!state.members.contains(&member))
        state.members.append(&member);
    return Entry(this, pointer, &member);
}

void GestureArena::close(int pointer)
{
    auto it = m_arenas.find(pointer);
    if (it == m_arenas.end())
        return;
    it->open = false;
    tryResolve(pointer);
}

void GestureArena::sweep(int pointer)
{
    auto it = m_arenas.find(pointer);
    if (it == m_arenas.end())
        return;
    if (it->held) {
        it->pendingSweep = true;
        return;
    }
    // Copied and erased before the callbacks, because a member may call back into the arena and
    // change the hash.
    const QList<GestureArenaMember *> members = it->members;
    m_arenas.erase(it);
    if (members.isEmpty())
        return;
    members.front()->acceptGesture(pointer);
    for (qsizetype i = 1; i < members.size(); ++i)
        members[i]->rejectGesture(pointer);
}

void GestureArena::hold(int pointer)
{
    auto it = m_arenas.find(pointer);
    if (it != m_arenas.end())
        it->held = true;
}

void GestureArena::release(int pointer)
{
    auto it = m_arenas.find(pointer);
    if (it == m_arenas.end())
        return;
    it->held = false;
    // The held flag has to drop first, or sweep would only postpone itself again.
    if (it->pendingSweep)
        sweep(pointer);
}

void GestureArena::forget(GestureArenaMember &member)
{
    for (auto it = m_arenas.begin(); it != m_arenas.end(); ++it) {
        it->members.removeAll(&member);
        if (it->eagerWinner == &member)
            it->eagerWinner = nullptr;
    }
}

void GestureArena::resolve(int pointer, GestureArenaMember *member, bool accepted)
{
    auto it = m_arenas.find(pointer);
    if (it == m_arenas.end() || !it->members.contains(member))
        return; // decided already, or the member left
    if (!accepted) {
        it->members.removeAll(member);
        member->rejectGesture(pointer);
        // rejectGesture may have changed the hash, so the arena is looked up afresh; contains goes
        // first because operator[] would create an empty arena.
        if (m_arenas.contains(pointer) && !m_arenas[pointer].open)
            tryResolve(pointer);
        return;
    }
    // An open arena only notes the claim, and the first one stands: if B claims and then C, close
    // picks B.
    if (it->open) {
        if (!it->eagerWinner)
            it->eagerWinner = member;
        return;
    }
    resolveInFavorOf(pointer, member);
}

void GestureArena::tryResolve(int pointer)
{
    auto it = m_arenas.find(pointer);
    if (it == m_arenas.end())
        return;
    if (it->members.isEmpty()) {
        m_arenas.erase(it);
    } else if (it->eagerWinner) {
        resolveInFavorOf(pointer, it->eagerWinner);
    } else if (it->members.size() == 1) {
        resolveInFavorOf(pointer, it->members.front());
    }
}

void GestureArena::resolveInFavorOf(int pointer, GestureArenaMember *winner)
{
    // Taken out before the callbacks. With members A, B, C and winner B, A and C are rejected
    // first, then B is accepted.
    const QList<GestureArenaMember *> members = m_arenas.take(pointer).members;
    for (GestureArenaMember *member : members) {
        if (member != winner)
            member->rejectGesture(pointer);
    }
    winner->acceptGesture(pointer);
}
