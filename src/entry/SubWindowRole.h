/// A session sub-window's start-up: opening the core under its kind's app type, the window's
/// session logic and tab page, its frame and first showing. Everything after start-up belongs
/// to the window kind's own code (SessionWindow).
#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include "common/WindowKinds.h"

class SessionWindow;
class WindowRuntime;

class SubWindowRole : public QObject
{
    Q_OBJECT

public:
    SubWindowRole(WindowRuntime &runtime, int windowId, WindowType kind, QJsonObject arguments);

    QFuture<void> run();
    /// The window's session logic, once started.
    SessionWindow *sessionWindow() const { return m_sessionWindow; }
    /// The window arguments it was started with ("windowId" added).
    const QJsonObject &arguments() const { return m_arguments; }

private:
    QFuture<void> start();

    WindowRuntime &m_runtime;
    int m_windowId;
    WindowType m_kind;
    QJsonObject m_arguments;
    SessionWindow *m_sessionWindow = nullptr; // child of the window context
};
