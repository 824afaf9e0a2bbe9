/// The home of one session tab: made from the session id it is given (a moved tab) or a new one,
/// it owns the tab's session object and its models, keeps it in the window's registry under the
/// tab's tag while it lives, and closes the core session when the tab goes, unless the tab moved
/// to another window. The tab controller owns it with its tab.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include "models/session/SessionStart.h"
#include "models/window/TabSession.h"

class FFI;
class ModelContext;

class SessionController : public TabSession
{
    Q_OBJECT

public:
    SessionController(ModelContext &context, SessionStart start, QObject *parent = nullptr);
    ~SessionController() override;

    FFI &ffi() { return *m_ffi; }
    const SessionStart &startArguments() const { return m_start; }
    const QString &peerId() const { return m_start.peerId; }
    WindowType kind() const { return m_start.kind; }
    bool isCamera() const override { return m_start.kind == WindowType::ViewCamera; }
    int currentDisplay() const override;
    /// The key of the session's tab: the peer id.
    const QString &tabKey() const { return m_start.peerId; }

    /// The registry tag of a session object of that kind: the peer id for remote desktop and
    /// camera, "ft_", "pf_" or "terminal_" and the peer id for the others.
    static QString registryTag(WindowType kind, const QString &peerId);

    /// Starts the session in the core, once.
    void start();
    /// A tab that moves to another window leaves its core session open for the new window.
    void setCloseSessionOnDispose(bool close) { m_closeSessionOnDispose = close; }
    bool closeSessionOnDispose() const { return m_closeSessionOnDispose; }
    /// Ends the session object's work now (closing the core session unless the tab moved), once;
    /// finishes when the core has closed it. Otherwise the controller does it when it goes.
    QFuture<void> close();
    bool isClosed() const { return m_closed; }

private:
    ModelContext &m_context;
    SessionStart m_start;
    FFI *m_ffi; // child
    bool m_closeSessionOnDispose = true;
    bool m_closed = false;
};
