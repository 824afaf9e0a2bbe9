/*
 * Turns a link or a command line into an action of this window. Both are reduced to the same list
 * of flags by flagsOf, which handleUriLink then reads: no list means refused, an empty list means
 * bring the window forward, and anything else must parse as a session request. Sessions are opened
 * by openLater from the event loop, so a true result says the request was accepted, not that the
 * session opened. initUniLinks and listenUniLinks feed the start link and later arrivals into this
 * path.
 */
#include "UriLinks.h"

#include <QMetaObject>

#include "QuorvaneGeneralOps.h"
#include "QuorvaneMainOps.h"
#include "app/ConnectHelper.h"
#include "app/MultiWindowManager.h"
#include "app/ProcessServices.h"
#include "app/WindowContext.h"
#include "app/WindowHelpers.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Links.h"
#include "common/Logging.h"
#include "platform/DeepLinks.h"

using namespace Qt::StringLiterals;

namespace {

/// The flags a request stands for; none when it asks for nothing this window can do.
std::optional<QStringList> flagsOf(
    WindowContext &context, const QStringList &cmdArgs, const QString &uriString)
{
    if (!cmdArgs.isEmpty()) {
        // An empty prefix has to be ruled out, because every text starts with the empty string and
        // any command line would then be tried as a link.
        const QString prefix = context.platformFFI().mainOps().mainUriPrefixSync();
        if (!prefix.isEmpty() && cmdArgs.first().startsWith(prefix, Qt::CaseInsensitive)) {
            // A first argument that has the prefix but does not parse falls through and is
            // returned with the rest as plain flags. One that parses decides alone: the other
            // arguments are ignored, even if the link yields no flags.
            if (const auto uri = parseUri(cmdArgs.first()))
                return urlLinkToCmdArgs(*uri);
        }
        return cmdArgs;
    }
    const auto uri = parseUri(uriString);
    return uri ? urlLinkToCmdArgs(*uri) : std::nullopt;
}

/// Opens the session on the next turn. Should that fail while the main window stays hidden for
/// it, the main window comes forward, so the program never runs on without a window.
void openLater(WindowContext &context, const LinkRequest &request)
{
    SessionRequest session;
    session.password = request.password;
    session.forceRelay = request.forceRelay;
    session.loginMethod = request.loginMethod;
    if (request.kind == UriLinkType::remoteDesktop)
        session.switchUuid = request.switchUuid;
    // The context may be destroyed while the session is still opening, hence the guarded pointer.
    // Qt drops the queued call itself if the context is gone before it runs.
    QPointer<WindowContext> guard(&context);
    QMetaObject::invokeMethod(
        &context,
        [guard, request, session] {
            auto opening
                = connecthelper::openSession(*guard, request.kind, request.peerId, session);
            async::onFinished(opening, guard, [guard](QFuture<void> opened) {
                const auto error = async::errorOf(opened);
                if (!error)
                    return;
                qCWarning(lcWindows).noquote()
                    << "the link's session did not open:" << coreErrorText(error);
                // Window 0 is the main window; if it is already among the active windows, the
                // failure is only logged.
                if (guard->desktopType() == DesktopType::main
                    && !guard->multiWindowManager().activeWindows().contains(0))
                    windowOnTop(*guard);
            });
        },
        Qt::QueuedConnection);
}

} // namespace

namespace urilinks {

bool handleUriLink(WindowContext &context, const QStringList &cmdArgs, const QString &uriString)
{
    const auto flags = flagsOf(context, cmdArgs, uriString);
    if (!flags) {
        // Only a link that was really given is logged; a call with neither arguments nor link
        // returns false silently.
        if (cmdArgs.isEmpty() && !uriString.isEmpty())
            qCInfo(lcWindows).noquote() << "ignored the link" << linkForLog(uriString)
                                        << "- it asks for nothing this program does";
        return false;
    }
    if (flags->isEmpty()) {
        windowOnTop(context);
        return true;
    }
    QString refusal;
    const auto request = linkRequestFromFlags(*flags, &refusal);
    if (!request) {
        qCInfo(lcWindows).noquote() << "not a session request:" << refusal;
        return false;
    }
    // Done before the session is queued, so the request to set the variable precedes the opening.
    if (request->terminalAdmin)
        context.platformFFI().mainOps().mainSetEnv(u"IS_TERMINAL_ADMIN"_s, u"Y"_s);
    openLater(context, *request);
    return true;
}

bool initUniLinks(WindowContext &context)
{
    const QString link = context.services().deepLinks().initialLink();
    qCInfo(lcApp).noquote() << "initialLink:" << (link.isEmpty() ? u"null"_s : linkForLog(link));
    return !link.isEmpty() && handleUriLink(context, {}, link);
}

void listenUniLinks(WindowContext &context, bool handleByUi)
{
    DeepLinks &links = context.services().deepLinks();
    QObject::connect(
        &links, &DeepLinks::linkReceived, &context, [&context, handleByUi](const QString &link) {
            qCInfo(lcApp).noquote() << u"A uri was received: %1. handleByUi %2"_s.arg(
                linkForLog(link), handleByUi ? u"true"_s : u"false"_s);
            if (handleByUi)
                handleUriLink(context, {}, link);
            else
                context.platformFFI().generalOps().sendUrlScheme(link);
        });
    // Command lines are listened to only in this mode; without it, links alone are received and
    // passed to the core.
    if (handleByUi) {
        // A later start without a session request brings this window forward.
        QObject::connect(&links, &DeepLinks::argumentsReceived, &context,
            [&context](const QStringList &arguments) {
                // A refused command line still brings the window forward, while an accepted one
                // leaves that to handleUriLink or the session.
                if (arguments.isEmpty() || !handleUriLink(context, arguments))
                    windowOnTop(context);
            });
    }
    // Comes after the connections, so whatever listening delivers already has a receiver.
    links.listen();
}

} // namespace urilinks
