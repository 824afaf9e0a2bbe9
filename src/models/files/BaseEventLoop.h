/// A queue of events consumed one at a time: a 100 ms poll notices queued events and drains
/// them, waiting for each event's work (a dialog, say) before it takes the next; events that
/// arrive meanwhile join the same drain. Subclasses hook in before a drain, before and after
/// each event and once the queue is empty. Only one poll and one drain run at a time; after
/// close() nothing polls again. GUI thread; the poll runs on the given clock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QFuture>
#include <QList>
#include <QObject>

#include "common/Async.h"
#include "common/Clock.h"

/// One queued event: its kind and its data; consuming it runs the callback it finds.
template <class Kind, class Data> class BaseEvent
{
public:
    using Callback = std::function<QFuture<void>(const Data &)>;

    BaseEvent(Kind kind, Data data)
        : m_kind(kind)
        , m_data(std::move(data))
    {
    }
    virtual ~BaseEvent() = default;

    Kind kind() const { return m_kind; }
    const Data &data() const { return m_data; }
    /// The work for this event; none does nothing.
    virtual Callback findCallback() const = 0;
    QFuture<void> consume() const
    {
        const Callback callback = findCallback();
        return callback ? callback(m_data) : async::done();
    }

private:
    Kind m_kind;
    Data m_data;
};

template <class Kind, class Data> class BaseEventLoop : public QObject
{
public:
    using Event = BaseEvent<Kind, Data>;
    static constexpr std::chrono::milliseconds kPollInterval {100};

    BaseEventLoop(Clock &clock, QObject *parent)
        : QObject(parent)
        , m_timer(new Timer(clock, this))
    {
        m_timer->setInterval(kPollInterval);
        QObject::connect(m_timer, &Timer::timeout, this, [this] { tick(); });
    }

    /// Starts polling (nothing while it polls or drains).
    void onReady()
    {
        m_closed = false;
        if (!m_timer->isActive() && !m_draining)
            m_timer->start();
    }
    void pushEvent(std::shared_ptr<Event> event) { m_queue.append(std::move(event)); }
    /// Stops polling; queued events stay unconsumed.
    QFuture<void> close()
    {
        m_closed = true;
        m_timer->stop();
        return async::done();
    }
    qsizetype queued() const { return m_queue.size(); }
    bool isDraining() const { return m_draining; }

protected:
    virtual void onPreEventsConsume() { }
    virtual void onPreConsume(Event &) { }
    virtual void onPostConsume(Event &) { }
    virtual void onEventsClear() { }

private:
    void tick()
    {
        if (m_queue.isEmpty() || m_draining)
            return;
        m_timer->stop();
        m_draining = true;
        onPreEventsConsume();
        next();
    }
    void next()
    {
        if (m_queue.isEmpty()) {
            onEventsClear();
            m_draining = false;
            if (!m_closed)
                m_timer->start();
            return;
        }
        std::shared_ptr<Event> event = m_queue.takeFirst();
        onPreConsume(*event);
        async::onFinished(event->consume(), this, [this, event](const QFuture<void> &) {
            onPostConsume(*event);
            next();
        });
    }

    QList<std::shared_ptr<Event>> m_queue;
    Timer *m_timer;
    bool m_draining = false;
    bool m_closed = false;
};
