/*
 * Builds one tab's session object, publishes it in the window's registry and passes starting and
 * closing on to it. Closing goes through once, and a start that comes after it does nothing.
 */
#include "SessionController.h"

#include "common/Async.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

SessionController::SessionController(ModelContext &context, SessionStart start, QObject *parent)
    : TabSession(parent)
    , m_context(context)
    , m_start(std::move(start))
    , m_ffi(new FFI(context, m_start.movedSessionId, this))
{
    // The tag is built from m_start because the parameter has already been moved into it. m_start
    // must stay declared before m_ffi, whose initializer reads it.
    m_context.registry().put(m_ffi, registryTag(m_start.kind, m_start.peerId));
}

SessionController::~SessionController()
{
    close();
}

QFuture<void> SessionController::close()
{
    if (m_closed)
        return async::done();
    // Set before the call, so a repeated close, such as the destructor's, returns a finished
    // future even while the first is still running.
    m_closed = true;
    return m_ffi->close(m_closeSessionOnDispose);
}

int SessionController::currentDisplay() const
{
    return m_ffi->ffiModel().currentDisplay();
}

QString SessionController::registryTag(WindowType kind, const QString &peerId)
{
    switch (kind) {
    case WindowType::FileTransfer:
        return u"ft_"_s + peerId;
    case WindowType::PortForward:
        return u"pf_"_s + peerId;
    case WindowType::Terminal:
        return u"terminal_"_s + peerId;
    case WindowType::Main:
    case WindowType::RemoteDesktop:
    case WindowType::ViewCamera:
    case WindowType::Unknown:
        break;
    }
    return peerId;
}

void SessionController::start()
{
    // The page of a remote tab starts its session itself; the window's later call is a no-op.
    if (m_ffi->isStarted() || m_closed)
        return;
    m_ffi->start(m_start);
}
