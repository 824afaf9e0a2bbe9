/// A stream of a core operation (`session_start`, `start_global_event_stream`). Calling the
/// facade method only makes the stream; `listen` opens its port and calls the core. Items are
/// delivered in arrival order on the owning window's thread until the core closes the stream
/// (`closed`), a message fails (`failed`, the last event), or the owner cancels or deletes it.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "binding/CoreFailure.h"
#include "binding/CorePort.h"
#include "binding/WireValue.h"

class QuorvanePlatform;
namespace quorvane {
struct CoreOpDescriptor;
}

class CoreStreamBase : public QObject
{
    Q_OBJECT

public:
    using NativeCall = std::function<void(qint64 port)>;

    ~CoreStreamBase() override;

    const quorvane::CoreOpDescriptor &operation() const { return m_operation; }
    bool isListening() const { return m_listening; }
    /// True once the stream ended, by the core, an error or a cancel.
    bool isDone() const { return m_done; }

    /// Stops listening: the port closes and the core's later posts are refused. No signal.
    void cancel();

Q_SIGNALS:
    /// The core closed the stream.
    void closed();
    /// The stream ended with this error; nothing follows.
    void failed(const CoreFailure &failure);

protected:
    CoreStreamBase(QuorvanePlatform &platform, const quorvane::CoreOpDescriptor &operation,
        NativeCall nativeCall, std::exception_ptr startFailure);

    /// Opens the port and calls the core; each success value goes to `onValue`.
    void startListening(std::function<void(const WireValue &)> onValue);
    /// Ends the stream with an error.
    void fail(std::exception_ptr error);

private:
    void handle(const PortMessage &message, const std::function<void(const WireValue &)> &onValue);
    void end();

    QuorvanePlatform &m_platform;
    const quorvane::CoreOpDescriptor &m_operation;
    NativeCall m_nativeCall;
    std::exception_ptr m_startFailure;
    QPointer<CorePort> m_port;
    bool m_listening = false;
    bool m_done = false;
};

template <class T> class CoreStream : public CoreStreamBase
{
public:
    using Decoder = T (*)(const WireValue &);

    CoreStream(QuorvanePlatform &platform, const quorvane::CoreOpDescriptor &operation,
        NativeCall nativeCall, std::exception_ptr startFailure, Decoder decode)
        : CoreStreamBase(platform, operation, std::move(nativeCall), std::move(startFailure))
        , m_decode(decode)
    {
    }

    /// Starts the stream with its single listener. Connect to `closed` and `failed` first; a
    /// failure to start arrives through `failed` on a later turn of the event loop.
    void listen(std::function<void(const T &)> onItem)
    {
        startListening([this, onItem = std::move(onItem)](const WireValue &value) {
            std::optional<T> item;
            try {
                item.emplace(m_decode(value));
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            onItem(*item);
        });
    }

private:
    Decoder m_decode;
};
