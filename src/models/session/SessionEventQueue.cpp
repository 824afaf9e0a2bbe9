#include "SessionEventQueue.h"

#include "binding/CoreErrors.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "common/Logging.h"

SessionEventQueue::SessionEventQueue(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_limit(new Timer(clock, this))
{
    m_limit->setSingleShot(true);
    m_limit->setInterval(kHandlingLimit);
    connect(m_limit, &Timer::timeout, this, &SessionEventQueue::onLimitReached);
}

void SessionEventQueue::enqueue(const QString &what, Task task)
{
    m_items.enqueue({what, std::move(task)});
    runNext();
}

void SessionEventQueue::runNext()
{
    // A handler that queues an event while it runs must not start that event inside itself.
    if (m_inLoop)
        return;
    m_inLoop = true;
    while (!m_busy && !m_items.isEmpty()) {
        const Item item = m_items.dequeue();
        if (!start(item))
            m_busy = true;
    }
    m_inLoop = false;
}

bool SessionEventQueue::start(const Item &item)
{
    QFuture<void> handling;
    try {
        handling = item.task();
    } catch (...) {
        handling = async::failed(std::current_exception());
    }
    if (handling.isFinished()) {
        logFailure(item.what, handling);
        return true;
    }
    m_running = item.what;
    const quint64 ticket = ++m_ticket;
    m_limit->start();
    async::onFinished(handling, this, [this, ticket, what = item.what](const QFuture<void> &done) {
        finished(ticket, what, done);
    });
    return false;
}

void SessionEventQueue::finished(quint64 ticket, const QString &what, const QFuture<void> &handling)
{
    logFailure(what, handling);
    if (ticket != m_ticket)
        return; // it ran over its limit; later events went on already
    m_limit->stop();
    m_busy = false;
    runNext();
}

void SessionEventQueue::onLimitReached()
{
    qCWarning(lcSession).noquote() << "[FFI] handling" << m_running << "takes longer than"
                                   << kHandlingLimit.count() << "ms; the next events go on";
    ++m_ticket;
    m_busy = false;
    runNext();
}

void SessionEventQueue::logFailure(const QString &what, const QFuture<void> &handling) const
{
    // Only the error's text: an event's own content (a clipboard, a chat line) never reaches
    // the log.
    if (const std::exception_ptr error = async::errorOf(handling))
        qCDebug(lcSession).noquote()
            << "[FFI] handling" << what << "failed:" << coreErrorText(error);
}
