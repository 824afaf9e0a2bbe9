/*
 * Runs one streaming call to the core: startListening opens a port and passes its number to the
 * native call, and handle sorts what comes back into values, a close or a failure. Every ending
 * goes through end, which sets m_done, and from then on handle and fail do nothing.
 */
#include "CoreStream.h"

#include <stdexcept>

#include <QTimer>

#include "QuorvaneOpTypes.h"
#include "binding/CorePort.h"
#include "binding/QuorvanePlatform.h"
#include "binding/WireDecoders.h"

CoreStreamBase::CoreStreamBase(QuorvanePlatform &platform,
    const quorvane::CoreOpDescriptor &operation, NativeCall nativeCall,
    std::exception_ptr startFailure)
    : m_platform(platform)
    , m_operation(operation)
    , m_nativeCall(std::move(nativeCall))
    , m_startFailure(std::move(startFailure))
{
}

CoreStreamBase::~CoreStreamBase()
{
    // Null once end() has cleared it, and deleting null does nothing.
    delete m_port.data();
}

void CoreStreamBase::cancel()
{
    end();
}

void CoreStreamBase::startListening(std::function<void(const WireValue &)> onValue)
{
    if (m_listening)
        throw std::logic_error("a core stream takes a single listener");
    m_listening = true;
    if (m_startFailure) {
        // Like every other outcome of a stream, the failure arrives on a later turn.
        QTimer::singleShot(0, this, [this] { fail(m_startFailure); });
        return;
    }
    m_port = m_platform.openPort(CorePort::Mode::Stream, m_operation.name,
        [this, onValue = std::move(onValue)](
            const PortMessage &message) { handle(message, onValue); });
    try {
        m_nativeCall(m_port->number());
    } catch (...) {
        auto error = std::current_exception();
        // end() sets m_done, so fail() would now return without a signal; the timer therefore
        // emits failed itself.
        end();
        QTimer::singleShot(0, this, [this, error] { Q_EMIT failed(CoreFailure(error)); });
    }
}

void CoreStreamBase::handle(
    const PortMessage &message, const std::function<void(const WireValue &)> &onValue)
{
    if (m_done)
        return;
    if (!message.readError.isEmpty()) {
        fail(std::make_exception_ptr(CoreError(message.readError)));
        return;
    }
    const WireValue *value = nullptr;
    try {
        // Only this lookup is inside the try, so an exception from onValue is not taken for a
        // failed message.
        value = &messageSuccessValue(message.value);
    } catch (const CoreStreamClosed &) {
        end();
        Q_EMIT closed();
        return;
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    onValue(*value);
}

void CoreStreamBase::fail(std::exception_ptr error)
{
    if (m_done)
        return;
    end();
    Q_EMIT failed(CoreFailure(std::move(error)));
}

void CoreStreamBase::end()
{
    m_done = true;
    if (m_port) {
        m_port->close();
        // end() can run inside the port's own callback, by way of handle, so the port must outlive
        // this call.
        m_port->deleteLater();
        m_port.clear();
    }
}
