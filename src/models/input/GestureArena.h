/// Decides, per touch pointer, which of the gesture recognizers that want it gets it: every
/// recognizer that takes a pointer enters its arena; one that accepts wins at once (once the
/// pointer's press has reached everyone), the last one left wins by default, and at the
/// pointer's release the first one still in wins, unless a member holds the arena open until
/// it releases it. Losers are told through rejectGesture. GUI thread.
#pragma once

#include <QHash>
#include <QList>

class GestureArenaMember
{
public:
    virtual ~GestureArenaMember() = default;
    virtual void acceptGesture(int pointer) = 0;
    virtual void rejectGesture(int pointer) = 0;
};

class GestureArena
{
public:
    /// A member's place in one pointer's arena.
    class Entry
    {
    public:
        Entry() = default;
        /// Accepts (wins) or rejects (leaves); nothing once the arena is decided.
        void resolve(bool accepted) const;
        int pointer() const { return m_pointer; }

    private:
        friend class GestureArena;
        Entry(GestureArena *arena, int pointer, GestureArenaMember *member)
            : m_arena(arena)
            , m_pointer(pointer)
            , m_member(member)
        {
        }
        GestureArena *m_arena = nullptr;
        int m_pointer = -1;
        GestureArenaMember *m_member = nullptr;
    };

    Entry add(int pointer, GestureArenaMember &member);
    /// The pointer's press reached every recognizer: no more members.
    void close(int pointer);
    /// The pointer was released: the first member left wins unless the arena is held.
    void sweep(int pointer);
    void hold(int pointer);
    void release(int pointer);
    /// Takes a member out of every arena (it is going away).
    void forget(GestureArenaMember &member);

    bool isOpen(int pointer) const { return m_arenas.contains(pointer); }

private:
    struct State {
        QList<GestureArenaMember *> members;
        bool open = true;
        bool held = false;
        bool pendingSweep = false;
        GestureArenaMember *eagerWinner = nullptr;
    };

    void resolve(int pointer, GestureArenaMember *member, bool accepted);
    void tryResolve(int pointer);
    void resolveInFavorOf(int pointer, GestureArenaMember *winner);

    QHash<int, State> m_arenas;
};
