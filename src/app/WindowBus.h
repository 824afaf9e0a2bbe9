/// Calls between the windows of one process: each window has a WindowChannel with a table of
/// handlers by method; a call is queued to the target window and its answer arrives later, so a
/// call never re-enters its caller. Arguments and answers are JSON values, never pointers. One
/// bus per process, made by the program's main.
#pragma once

#include <memory>

#include <QFuture>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QPromise>

class WindowChannel;

class WindowBus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void attach(int windowId, WindowChannel *channel);
    void detach(int windowId);

    /// Calls `method` of window `windowId` with one argument on behalf of window `sender` (-1:
    /// none); the answer (null for "no answer") arrives on a later turn. An unknown window or
    /// method fails the call.
    QFuture<QJsonValue> call(
        int windowId, const QString &method, const QJsonValue &argument, int sender = -1);

private:
    QHash<int, QPointer<WindowChannel>> m_channels;
};

/// One window's end of the bus: the handlers of the calls it answers.
class WindowChannel : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QFuture<QJsonValue>(const QJsonValue &argument)>;

    WindowChannel(WindowBus &bus, QObject *parent = nullptr);
    ~WindowChannel() override;

    /// Joins the bus as window `windowId` (the main window is 0).
    void attach(int windowId);
    int windowId() const { return m_windowId; }

    void setHandler(const QString &method, Handler handler);
    /// Answers the methods that have no handler of their own (else such a call fails).
    void setFallbackHandler(Handler handler) { m_fallback = std::move(handler); }
    bool hasHandler(const QString &method) const { return m_handlers.contains(method); }
    /// Answers a call made to this window. Until the window is ready, calls wait and are
    /// answered in order once it is; a method it never answers then fails.
    QFuture<QJsonValue> handle(const QString &method, const QJsonValue &argument, int sender = -1);

    /// The window installed its handlers: the calls that waited are answered now.
    void setReady();
    bool isReady() const { return m_ready; }

    /// Calls another window.
    QFuture<QJsonValue> call(int windowId, const QString &method, const QJsonValue &argument = {});

    /// Whether calls of this method are written to the log (all but the frequent "bump_mouse").
    static bool isLogged(const QString &method);
    /// The bracketed name the window's call log lines begin with ("Remote Page"); by default
    /// "Main" or "window N". Secrets in the arguments are redacted either way.
    void setLogTag(const QString &tag) { m_logTag = tag; }

private:
    struct WaitingCall {
        QString method;
        QJsonValue argument;
        int sender;
        std::shared_ptr<QPromise<QJsonValue>> promise;
    };
    QFuture<QJsonValue> answerNow(const QString &method, const QJsonValue &argument, int sender);

    WindowBus &m_bus;
    int m_windowId = -1;
    bool m_ready = false;
    QHash<QString, Handler> m_handlers;
    Handler m_fallback;
    QList<WaitingCall> m_waiting;
    QString m_logTag;
};

/// A finished future with that answer.
QFuture<QJsonValue> answer(const QJsonValue &value = {});
