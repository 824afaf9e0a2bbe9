/// A session sub-window's start-up and life: opening the core under its kind's app type, its
/// tab page, its frame and first showing, its answers to the other windows, and its close
/// (which hides it for reuse and tells the main window).
#pragma once

#include "common/WindowKinds.h"
#include "ui/pages/SessionTabPage.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class WindowRuntime;

class SubWindowRole : public QObject
{
    Q_OBJECT

public:
    SubWindowRole(WindowRuntime &runtime, int windowId, WindowType kind, QJsonObject arguments);

    QFuture<void> run();
    SessionTabPage *page() const { return m_page; }
    /// The window arguments it was started with ("windowId" added).
    const QJsonObject &arguments() const { return m_arguments; }

private:
    void installCalls();
    void onCloseRequested();
    QFuture<QJsonValue> openSession(const QJsonValue &argument);
    QFuture<QJsonValue> activeSession(const QJsonValue &argument);

    WindowRuntime &m_runtime;
    int m_windowId;
    WindowType m_kind;
    QJsonObject m_arguments;
    QPointer<SessionTabPage> m_page;
};
