/*
 * Routes connection requests to the window that may open sessions, and closes connections again.
 * connect tidies the id and has the core resolve it; the main window then carries on directly,
 * while other windows send the request as JSON built by toCall, which fromCall can read back.
 * connectMainDesktop checks the resolved id, and the request's flags decide which window type
 * openSession asks for. Closing is separate and works on the tabs of the calling window alone.
 */
#include "ConnectHelper.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include "QuorvaneMainOps.h"
#include "app/WindowContext.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "models/window/DesktopTabController.h"

using namespace Qt::StringLiterals;

namespace {

// A missing key, a JSON null and a value of another type all give nullopt, while an empty string
// stays a present value.
std::optional<QString> optionalText(const QJsonObject &call, QLatin1StringView key)
{
    const QJsonValue value = call.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

/// Unless `caller` holds the focus itself, nothing inside it keeps it.
void dropFocusInside(QWidget *caller)
{
    QWidget *focused = caller ? QApplication::focusWidget() : nullptr;
    if (focused && focused != caller && caller->isAncestorOf(focused))
        focused->clearFocus();
}

} // namespace

UriLinkType ConnectRequest::kind() const
{
    if (isFileTransfer)
        return UriLinkType::fileTransfer;
    if (isViewCamera)
        return UriLinkType::viewCamera;
    // isRDP is enough by itself: it gives rdp with or without isTcpTunneling, and isTcpTunneling
    // alone gives portForward.
    if (isTcpTunneling || isRDP)
        return isRDP ? UriLinkType::rdp : UriLinkType::portForward;
    if (isTerminal)
        return UriLinkType::terminal;
    return UriLinkType::remoteDesktop;
}

// isRDP is not copied into the result; openSession sets it from the link kind when the target is a
// port-forward window.
SessionRequest ConnectRequest::session() const
{
    SessionRequest request;
    request.password = password;
    request.forceRelay = forceRelay;
    request.loginMethod = loginMethod;
    request.isSharedPassword = isSharedPassword;
    // A remote-desktop session is never handed a connection token.
    if (kind() != UriLinkType::remoteDesktop)
        request.connToken = connToken;
    return request;
}

QJsonObject ConnectRequest::toCall() const
{
    // An absent optional is written as JSON null, so fromCall can tell it from an empty password
    // or a false flag.
    auto orNull = [](const auto &value) { return value ? QJsonValue(*value) : QJsonValue(); };
    return {
        {u"id"_s, id},
        {u"isFileTransfer"_s, isFileTransfer},
        {u"isViewCamera"_s, isViewCamera},
        {u"isTerminal"_s, isTerminal},
        {u"isTcpTunneling"_s, isTcpTunneling},
        {u"isRDP"_s, isRDP},
        {u"password"_s, orNull(password)},
        {u"isSharedPassword"_s, orNull(isSharedPassword)},
        {u"forceRelay"_s, forceRelay},
        {u"connToken"_s, orNull(connToken)},
        {u"loginMethod"_s, loginMethod},
    };
}

// The key names must stay the same as in toCall: a misspelt one raises no error and just reads as
// absent or false.
ConnectRequest ConnectRequest::fromCall(const QJsonObject &call)
{
    auto flag = [&call](const char *key) { return call.value(QLatin1StringView(key)).toBool(); };
    ConnectRequest request;
    request.id = call.value("id"_L1).toString();
    request.isFileTransfer = flag("isFileTransfer");
    request.isViewCamera = flag("isViewCamera");
    request.isTerminal = flag("isTerminal");
    request.isTcpTunneling = flag("isTcpTunneling");
    request.isRDP = flag("isRDP");
    request.password = optionalText(call, "password"_L1);
    // The shared-password flag travels on to the session.
    if (const QJsonValue shared = call.value("isSharedPassword"_L1); shared.isBool())
        request.isSharedPassword = shared.toBool();
    request.forceRelay = flag("forceRelay");
    request.connToken = optionalText(call, "connToken"_L1);
    request.loginMethod = call.value("loginMethod"_L1).toString();
    return request;
}

namespace connecthelper {

QFuture<void> connect(WindowContext &context, ConnectRequest request, QWidget *caller)
{
    if (request.id.isEmpty())
        return async::done();
    // Done before `asked` is copied, so that removing spaces, as from "123 456" to "123456", does
    // not count as a change made by the core.
    request.id.remove(u' ');
    // The widget may be destroyed while the core is answering; the guarded pointer then reads as
    // null and no focus is touched.
    QPointer<QWidget> callerGuard(caller);
    const QString asked = request.id;
    return async::then(context.platformFFI().mainOps().mainHandleRelayId(asked), &context,
        [&context, callerGuard, request, asked](const QString &resolved) mutable {
            request.id = resolved;
            // Only a changed id switches the relay on. An unchanged one leaves forceRelay as the
            // caller set it.
            if (request.id != asked)
                request.forceRelay = true;
            // One branch yields a bool and the other the main window's reply; both values are
            // discarded to give one future type.
            QFuture<void> handed = context.desktopType() == DesktopType::main
                ? async::discardValue(connectMainDesktop(context, request), &context)
                : async::discardValue(context.multiWindowManager().call(
                                          WindowType::Main, u"connect"_s, request.toCall()),
                    &context);
            // Runs once the request is on its way, without waiting for the session to open.
            dropFocusInside(callerGuard);
            return handed;
        });
}

QFuture<bool> connectMainDesktop(WindowContext &context, const ConnectRequest &request)
{
    // Tests the id in its final form, because the core may have replaced what the user typed. A
    // refusal is an ordinary false result, not a failed future.
    if (!isAcceptablePeerId(request.id)) {
        qCWarning(lcWindows).nospace()
            << "refused to connect: the peer id " << peerIdForLog(request.id)
            << " holds a control character, a blank or a separator";
        return async::ready(false);
    }
    return async::then(openSession(context, request.kind(), request.id, request.session()),
        &context, [] { return true; });
}

QFuture<void> openSession(
    WindowContext &context, UriLinkType kind, const QString &peerId, SessionRequest request)
{
    const UriLinkKind &linkKind = uriLinkKind(kind);
    // Port-forward windows serve tunnels and RDP alike, so the flag has to follow the kind,
    // whatever the caller put in the request. For other windows it is left alone.
    if (linkKind.window == WindowType::PortForward)
        request.isRDP = linkKind.isRdp;
    return context.multiWindowManager().newSession(linkKind.window, peerId, request);
}

void closeConnection(WindowContext &context, const std::optional<QString> &id)
{
    DesktopTabController *tabs = context.tabController();
    if (!tabs) {
        qCWarning(lcWindows) << "[closeConnection] this window has no tabs";
        return;
    }
    if (tabs->tabType() == DesktopTabType::terminal && id) {
        // A terminal window's tabs are "<peer>_<terminal>": only that peer's tabs (and so its
        // connection) go, other peers' tabs stay; the last tab gone closes the window.
        QStringList keys;
        for (const TabInfo &tab : tabs->tabs()) {
            // The part after "<id>_" must be a number. With id "42", the key "42_3" leaves "3" and
            // matches, "42_x" fails the number test, and "421_3" fails the prefix test.
            bool isTerminal = false;
            (void)tab.key.mid(id->size() + 1).toInt(&isTerminal);
            if (tab.key.startsWith(*id + u'_') && isTerminal)
                keys.append(tab.key);
        }
        // The keys were gathered first because closing a tab changes the list the loop above walks
        // through.
        for (const QString &key : std::as_const(keys))
            tabs->closeBy(key);
        // When no tab matched the id, control goes on to closing the window through its hook.
        if (!keys.isEmpty())
            return;
    }
    if (tabs->tabType() == DesktopTabType::terminal && tabs->closeWindowHook) {
        // A terminal window closes from the connection's side.
        try {
            // A close that fails later is logged the same way.
            async::tolerant(
                tabs->closeWindowHook(), &context, "[closeConnection] terminal window:");
        } catch (const std::exception &error) {
            qCWarning(lcWindows).noquote()
                << "[closeConnection] Failed to close terminal window:" << error.what();
        }
        // Returns even when the hook threw, so a failed close does not fall back to closing a tab.
        return;
    }
    // A terminal window without a hook ends up here too. With no id given, the key passed is
    // empty.
    tabs->closeBy(id.value_or(QString()));
}

} // namespace connecthelper
