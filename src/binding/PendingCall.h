/// An asynchronous call waiting for the core's answer. It is at once the receiver of the call's
/// one-shot port and the event that carries the answer to the window's thread: the posting
/// thread reads the answer into it and posts it to the window's PendingCallDispatcher, which
/// settles the call's promise there by the message rule. One allocation per call; no port
/// object, no hub table entry beyond its slot, no deferred deletion.
#pragma once

#include <exception>
#include <type_traits>

#include <QEvent>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include "binding/CoreErrors.h"
#include "binding/PortHub.h"
#include "binding/WireDecoders.h"

class PendingCallBase : public QEvent, public PortReceiver
{
public:
    static QEvent::Type eventType();

    /// Settles the call's promise with the answer received; on the dispatcher's thread.
    virtual void settle() = 0;

protected:
    explicit PendingCallBase(QObject *dispatcher);

    PortMessage m_answer;

private:
    void receive(const CoreValue *record) final;
    void discard() final { delete this; }

    QObject *m_dispatcher;
};

template <class R> class PendingCall final : public PendingCallBase
{
public:
    using Decoder = R (*)(const WireValue &);

    PendingCall(QObject *dispatcher, Decoder decode)
        : PendingCallBase(dispatcher)
        , m_decode(decode)
    {
        m_promise.start();
    }

    QFuture<R> future() { return m_promise.future(); }

    void settle() override
    {
        try {
            if (!m_answer.readError.isEmpty())
                throw CoreError(m_answer.readError);
            const WireValue &value = messageSuccessValue(m_answer.value);
            if constexpr (std::is_void_v<R>)
                m_decode(value);
            else
                m_promise.addResult(m_decode(value));
        } catch (...) {
            m_promise.setException(std::current_exception());
        }
        m_promise.finish();
    }

    /// The call never reached the core.
    void fail(std::exception_ptr error)
    {
        m_promise.setException(std::move(error));
        m_promise.finish();
    }

private:
    QPromise<R> m_promise; // an unsettled promise cancels its future when it goes
    Decoder m_decode;
};

/// Receives a window's answered calls and settles them on its thread. Owned by the window's
/// QuorvanePlatform; answers still queued when it goes are dropped, which cancels their futures.
class PendingCallDispatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool event(QEvent *event) override;
};
