/// Work of a page that needs a laid-out view, put off until after the next frame. Actions run on
/// a later turn of the event loop (a zero-delay shot of the window's clock, behind the layout and
/// paint requests already queued), in the order they were put off; one put off while others run
/// waits for the turn after. Owned by its page: actions still pending when it goes never run.
/// GUI thread.
#pragma once

#include <functional>

#include <QList>
#include <QObject>

class Clock;

class AfterFrameQueue : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    AfterFrameQueue(Clock &clock, QObject *parent);

    /// Puts `action` off until after the next frame.
    void post(Action action);
    int pending() const { return int(m_actions.size()); }
    /// Runs the actions put off so far, in order (the queued turn calls it; a page may call it
    /// once it knows its frame is done).
    void flush();

private:
    Clock &m_clock;
    QList<Action> m_actions;
    bool m_scheduled = false;
};
