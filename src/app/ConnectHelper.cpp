#include "ConnectHelper.h"

#include "binding/PlatformFFI.h"
#include "app/MultiWindowManager.h"
#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"
#include "QuorvaneMainOps.h"


using namespace Qt::StringLiterals;

namespace {

/// The window kind that serves a link's kind; an RDP link is a port forward with its flag.
WindowType windowTypeOf(LinkRequest::Kind kind)
{
    using Kind = LinkRequest::Kind;
    switch (kind) {
    case Kind::FileTransfer:
        return WindowType::FileTransfer;
    case Kind::ViewCamera:
        return WindowType::ViewCamera;
    case Kind::PortForward:
    case Kind::Rdp:
        return WindowType::PortForward;
    case Kind::Terminal:
    case Kind::TerminalAdmin:
        return WindowType::Terminal;
    case Kind::Connect:
    case Kind::Play:
        break;
    }
    return WindowType::RemoteDesktop;
}

} // namespace

QFuture<bool> connectMainDesktop(WindowContext &context, ConnectRequest request)
{
    QuorvaneMainOps &core = context.platformFFI().mainOps();
    if (request.kind == LinkRequest::Kind::TerminalAdmin)
        core.mainSetEnv();
    if (request.kind == LinkRequest::Kind::Rdp)
        request.session.isRDP = true;
    const QString id = QString(request.peerId).remove(u' ');
    QPointer<WindowContext> guard(&context);
    auto opened = async::then(core.mainHandleRelayId(id), &context, [guard, request, id](const QString &relayed) mutable {
        request.peerId = relayed;
        if (request.peerId != id)
            request.session.forceRelay = true;
        return guard->multiWindowManager().newSession(windowTypeOf(request.kind), request.peerId,
                                                      request.session);
    });
    return async::recover(async::then(opened, &context, [] { return true; }), &context, false,
                          "opening the session failed:");
}
ConnectRequest connectRequestFrom(const LinkRequest &link)
{
    ConnectRequest request;
    request.kind = link.kind;
    request.peerId = link.peerId;
    request.session.password = link.password;
    request.session.forceRelay = link.forceRelay;
    if (!link.switchUuid.isEmpty())
        request.session.switchUuid = link.switchUuid;
    return request;
}

ConnectRequest connectRequestFrom(const QJsonObject &call)
{
    using Kind = LinkRequest::Kind;
    auto flag = [&call](const char *key) { return call.value(QLatin1StringView(key)).toBool(); };
    ConnectRequest request;
    if (flag("isFileTransfer"))
        request.kind = Kind::FileTransfer;
    else if (flag("isViewCamera"))
        request.kind = Kind::ViewCamera;
    else if (flag("isTerminal"))
        request.kind = Kind::Terminal;
    else if (flag("isTcpTunneling"))
        request.kind = flag("isRDP") ? Kind::Rdp : Kind::PortForward;
    request.peerId = call.value("id"_L1).toString();
    if (call.value("password"_L1).isString())
        request.session.password = call.value("password"_L1).toString();
    request.session.forceRelay = flag("forceRelay");
    if (call.value("connToken"_L1).isString())
        request.session.connToken = call.value("connToken"_L1).toString();
    request.session.loginMethod = call.value("loginMethod"_L1).toString();
    return request;
}
