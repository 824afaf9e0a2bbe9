/*
 * Carries calls between windows as JSON values and futures. WindowChannel::call adds its own
 * window id as sender and passes the call to the bus, which looks up the target and runs its
 * handle on a later turn. A channel that is not ready queues the call with a promise; setReady
 * then works through the queue, and later calls go straight to answerNow. An unknown window, a
 * missing handler and a handler that throws all reach the caller as a failed future, not as an
 * exception.
 */
#include "WindowBus.h"

#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>

#include "common/Async.h"
#include "common/Logging.h"
#include "common/Redaction.h"

using namespace Qt::StringLiterals;

namespace {

QString argumentText(const QJsonValue &argument)
{
    if (argument.isString())
        return argument.toString();
    // A QJsonDocument holds only an object or an array at its top, so simple values such as
    // numbers and booleans take the last line instead.
    if (argument.isObject())
        return QString::fromUtf8(QJsonDocument(argument.toObject()).toJson(QJsonDocument::Compact));
    if (argument.isArray())
        return QString::fromUtf8(QJsonDocument(argument.toArray()).toJson(QJsonDocument::Compact));
    return argument.toVariant().toString();
}

} // namespace

QFuture<QJsonValue> answer(const QJsonValue &value)
{
    return QtFuture::makeReadyFuture(value);
}

void WindowBus::attach(int windowId, WindowChannel *channel)
{
    m_channels.insert(windowId, channel);
}

void WindowBus::detach(int windowId)
{
    m_channels.remove(windowId);
}

QFuture<QJsonValue> WindowBus::call(
    int windowId, const QString &method, const QJsonValue &argument, int sender)
{
    // Null both for an id that was never attached and for a channel that has been destroyed, as
    // the table holds guarded pointers.
    QPointer<WindowChannel> target = m_channels.value(windowId);
    if (!target) {
        qCWarning(lcWindows) << "no window" << windowId << "for the call" << method;
        return async::failedWith<QJsonValue>(
            std::make_exception_ptr(std::runtime_error("no window " + std::to_string(windowId))));
    }
    // On a later turn, like a call between separate engines: the caller has returned first.
    return async::then(async::done(), target,
        [target, method, argument, sender] { return target->handle(method, argument, sender); });
}

WindowChannel::WindowChannel(WindowBus &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

WindowChannel::~WindowChannel()
{
    // The id is -1 until attach, so a channel that never joined has nothing to remove.
    if (m_windowId >= 0)
        m_bus.detach(m_windowId);
}

void WindowChannel::attach(int windowId)
{
    m_windowId = windowId;
    m_bus.attach(windowId, this);
}

void WindowChannel::setHandler(const QString &method, Handler handler)
{
    m_handlers.insert(method, std::move(handler));
}

QFuture<QJsonValue> WindowChannel::handle(
    const QString &method, const QJsonValue &argument, int sender)
{
    if (!m_ready) {
        // A window that is still starting answers once it can: nothing is lost meanwhile.
        auto promise = std::make_shared<QPromise<QJsonValue>>();
        promise->start();
        // The promise is shared because a QPromise cannot be copied, while the queue entry and the
        // callback in setReady both need it. If the channel is destroyed first, the promise goes
        // with it and Qt cancels the caller's future.
        m_waiting.append({method, argument, sender, promise});
        return promise->future();
    }
    return answerNow(method, argument, sender);
}

void WindowChannel::setReady()
{
    if (m_ready)
        return;
    // Set before the queue is worked through, so a call that comes in from one of these handlers
    // is answered directly instead of being added to a queue nobody reads again.
    m_ready = true;
    const QList<WaitingCall> waiting = std::exchange(m_waiting, {});
    // Handlers are started in the order of arrival, but none waits for the one before, so slow
    // answers may finish later than newer ones.
    for (const WaitingCall &call : waiting) {
        async::onFinished(answerNow(call.method, call.argument, call.sender), this,
            [promise = call.promise](
                QFuture<QJsonValue> done) { async::settleFrom(*promise, done); });
    }
}

QFuture<QJsonValue> WindowChannel::answerNow(
    const QString &method, const QJsonValue &argument, int sender)
{
    // Taken as a copy, so a handler may replace its own table entry while it runs. The fallback
    // gets only the argument and is not told the method.
    const Handler handler = m_handlers.value(method, m_fallback);
    if (!handler) {
        qCWarning(lcWindows) << "window" << m_windowId << "does not answer" << method;
        return async::failedWith<QJsonValue>(
            std::make_exception_ptr(std::runtime_error("no handler of " + method.toStdString())));
    }
    if (isLogged(method)) {
        const QString window = !m_logTag.isEmpty() ? m_logTag
            : m_windowId == 0                      ? u"Main"_s
                                                   : u"window %1"_s.arg(m_windowId);
        qCDebug(lcWindows).noquote() << u"[%1] call %2 with args %3 from window %4"_s.arg(
            window, method, redactSecrets(argumentText(argument)), QString::number(sender));
    }
    // Catching here also lets setReady go on with the remaining calls when one handler throws.
    try {
        return handler(argument);
    } catch (...) {
        return async::failedWith<QJsonValue>(std::current_exception());
    }
}

QFuture<QJsonValue> WindowChannel::call(
    int windowId, const QString &method, const QJsonValue &argument)
{
    return m_bus.call(windowId, method, argument, m_windowId);
}

bool WindowChannel::isLogged(const QString &method)
{
    return method != "bump_mouse"_L1;
}
