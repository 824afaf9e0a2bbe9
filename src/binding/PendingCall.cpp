#include "PendingCall.h"

#include <QCoreApplication>

QEvent::Type PendingCallBase::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

PendingCallBase::PendingCallBase(QObject *dispatcher)
    : QEvent(eventType())
    , m_dispatcher(dispatcher)
{
}

void PendingCallBase::receive(const CoreValue *record)
{
    m_answer = PortMessage::read(record);
    // From here the event queue owns the call; the hub keeps the dispatcher's platform from
    // going away until this returns.
    QCoreApplication::postEvent(m_dispatcher, this);
}

bool PendingCallDispatcher::event(QEvent *event)
{
    if (event->type() != PendingCallBase::eventType())
        return QObject::event(event);
    static_cast<PendingCallBase *>(event)->settle();
    return true;
}
