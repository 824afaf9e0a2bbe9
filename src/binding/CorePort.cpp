#include "CorePort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

#include "binding/CoreErrors.h"

namespace {

/// Batches one delivery event takes at most before the window's other events get their turn.
constexpr int kRoundsPerTurn = 16;
/// A turn ends after this long, even within a batch: a core that posts faster than the window
/// handles its messages (a flood of terminal output) must not starve input, timers and paints.
constexpr qint64 kTurnBudgetMs = 8;

QEvent::Type deliveryEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

CorePort::CorePort(Mode mode, QByteArray label, Handler handler, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_label(std::move(label))
    , m_handler(std::move(handler))
{
    m_number = PortHub::instance().open(
        this, mode == Mode::OneShot ? PortHub::Kind::OneShot : PortHub::Kind::Stream);
}

CorePort::~CorePort()
{
    // After this returns no core thread is inside receive(); a delivery already asked for is
    // discarded by QObject's destructor.
    PortHub::instance().close(m_number);
}

void CorePort::close()
{
    if (m_closed)
        return;
    m_closed = true;
    PortHub::instance().close(m_number);
    m_unfinished.clear();
    m_unfinishedAt = 0;
    QMutexLocker locker(&m_mutex);
    m_queued.clear();
}

void CorePort::receive(const CoreValue *record)
{
    bool ask = false;
    {
        QMutexLocker locker(&m_mutex);
        m_queued.append(record);
        ask = !std::exchange(m_deliveryScheduled, true);
    }
    // The hub keeps this port open until we return, so the event cannot outlive its receiver.
    if (ask)
        QCoreApplication::postEvent(this, new QEvent(deliveryEventType()));
}

bool CorePort::event(QEvent *event)
{
    if (event->type() != deliveryEventType())
        return QObject::event(event);
    deliverQueued();
    return true;
}

void CorePort::deliverQueued()
{
    if (m_delivering) {
        // A handler turned the event loop; deliver the rest once it returns.
        QCoreApplication::postEvent(this, new QEvent(deliveryEventType()));
        return;
    }
    // NB: a handler may delete the port; each batch lives on the stack for that reason.
    QPointer<CorePort> self(this);
    m_delivering = true;
    QElapsedTimer turn;
    turn.start();
    for (int round = 0; round < kRoundsPerTurn; ++round) {
        CoreValueCopies batch;
        std::size_t from = 0;
        if (!m_unfinished.isEmpty()) {
            batch.swap(m_unfinished);
            from = std::exchange(m_unfinishedAt, 0);
        } else {
            // Everything queued so far, under one lock; the buffers trade places, so neither
            // allocates again once both are large enough. While the core keeps posting, the
            // delivery stays scheduled and its posts wake nobody.
            QMutexLocker locker(&m_mutex);
            if (m_queued.isEmpty()) {
                m_deliveryScheduled = false;
                m_delivering = false;
                return;
            }
            batch.swap(m_queued);
            m_queued.swap(m_spare);
        }
        for (auto cursor = batch.cursorFrom(from); !cursor.atEnd();) {
            if (m_closed)
                break; // a closed port drops what it has not delivered
            PortMessage message;
            try {
                message.value = cursor.next();
            } catch (const CoreError &error) {
                message.readError = error.text();
            }
            m_handler(message);
            if (!self)
                return;
            if (m_mode == Mode::OneShot) {
                m_closed = true;
                deleteLater();
                break;
            }
            if (!cursor.atEnd() && turn.elapsed() >= kTurnBudgetMs) {
                // The rest waits for the next turn, after the window's other events.
                m_unfinishedAt = batch.offsetOf(cursor);
                m_unfinished.swap(batch);
                m_delivering = false;
                QCoreApplication::postEvent(this, new QEvent(deliveryEventType()));
                return;
            }
        }
        batch.clear();
        m_spare.swap(batch);
    }
    // The core is still posting: let the window's other events through first.
    m_delivering = false;
    QCoreApplication::postEvent(this, new QEvent(deliveryEventType()));
}
