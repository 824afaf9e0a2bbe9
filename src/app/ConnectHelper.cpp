#include "ConnectHelper.h"

#include "app/MultiWindowManager.h"
#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Logging.h"

#include <QPromise>

using namespace Qt::StringLiterals;

namespace {

QFuture<MultiWindowCallResult> open(QuorvaneMultiWindowManager &windows, const ConnectRequest &request)
{
    using Kind = LinkRequest::Kind;
    switch (request.kind) {
    case Kind::FileTransfer:
        return windows.newFileTransfer(request.peerId, request.session);
    case Kind::ViewCamera:
        return windows.newViewCamera(request.peerId, request.session);
    case Kind::PortForward:
        return windows.newPortForward(request.peerId, false, request.session);
    case Kind::Rdp:
        return windows.newPortForward(request.peerId, true, request.session);
    case Kind::Terminal:
    case Kind::TerminalAdmin:
        return windows.newTerminal(request.peerId, request.session);
    case Kind::Connect:
    case Kind::Play:
        break;
    }
    return windows.newRemoteDesktop(request.peerId, request.session);
}

} // namespace

QFuture<bool> connectMainDesktop(WindowContext &context, ConnectRequest request)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto finish = [promise](bool opened) {
        promise->addResult(opened);
        promise->finish();
    };
    QuorvaneImpl &core = context.platformFFI().ffiBind();
    if (request.kind == LinkRequest::Kind::TerminalAdmin)
        core.mainSetEnv();
    const QString id = QString(request.peerId).remove(u' ');
    QPointer<WindowContext> guard(&context);
    async::onFinished(core.mainHandleRelayId(id), &context, [guard, request, id, finish](QFuture<QString> relayed) mutable {
        if (auto error = async::errorOf(relayed)) {
            qCWarning(lcWindows).noquote() << "cannot connect to" << id << coreErrorText(error);
            return finish(false);
        }
        request.peerId = relayed.result();
        if (request.peerId != id)
            request.session.forceRelay = true;
        async::onFinished(open(guard->multiWindowManager(), request), guard, [finish](QFuture<MultiWindowCallResult> done) {
            if (auto error = async::errorOf(done)) {
                qCWarning(lcWindows).noquote() << "opening the session failed:" << coreErrorText(error);
                return finish(false);
            }
            finish(true);
        });
    });
    return promise->future();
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
