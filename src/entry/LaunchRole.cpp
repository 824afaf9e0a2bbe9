/*
 * Turns a command line into the role this process plays, and settles whether it should run at all
 * or hand its arguments to an instance that is already there. Parsing reports no failure to the
 * caller: what does not parse is logged and kept as text in the role's problem, and the caller
 * still gets a usable role. Text from the command line is redacted before it goes into a message,
 * or described by its length.
 */
#include "LaunchRole.h"

#include <QJsonDocument>

#include "common/Links.h"
#include "common/Logging.h"
#include "common/Redaction.h"
#include "platform/SingleInstance.h"

using namespace Qt::StringLiterals;

LaunchRole decideRole(const QStringList &arguments)
{
    LaunchRole role;
    if (!arguments.isEmpty() && arguments.first() == "multi_window"_L1) {
        role.kind = LaunchRole::Kind::SubWindow;
        bool ok = false;
        role.windowId = arguments.value(1).toInt(&ok);
        // A missing id reads as an empty text and fails here too. The early return leaves the type
        // Unknown and the arguments empty, without even "windowId".
        if (!ok) {
            role.windowId = -1;
            role.problem
                = u"the window id '"_s + redactSecrets(arguments.value(1)) + u"' is not a number"_s;
            qCWarning(lcWindows).noquote()
                << u"Failed to parse window id '"_s + redactSecrets(arguments.value(1)) + u"'"_s;
            return role;
        }
        const QString text = arguments.value(2);
        if (!text.isEmpty()) {
            QJsonParseError error {};
            const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
            if (document.isObject()) {
                role.arguments = document.object();
            } else {
                // NB: not the text itself: what does not parse cannot be redacted reliably.
                role.problem = u"the window arguments are not a JSON object (%1 characters)"_s.arg(
                    text.size());
                qCWarning(lcWindows).noquote() << role.problem;
            }
        }
        // A missing argument text leaves an empty object, so the type is Unknown. A fractional
        // type such as 1.5 becomes -1 through toInteger's default.
        const QJsonValue type = role.arguments.value("type"_L1);
        role.windowType
            = type.isDouble() ? windowTypeFromIndex(type.toInteger(-1)) : WindowType::Unknown;
        role.arguments.insert(u"windowId"_s, role.windowId);
        // The first problem found is kept: a text that is not a JSON object also names no kind,
        // but the parse message says more.
        if (role.problem.isEmpty() && !sessionWindowKind(role.windowType))
            role.problem = u"the window arguments name no kind of session window"_s;
        return role;
    }
    if (!arguments.isEmpty() && arguments.first() == "--cm"_L1)
        role.kind = LaunchRole::Kind::ConnectionManager;
    else if (arguments.contains(u"--install"_s))
        role.kind = LaunchRole::Kind::Installer;
    return role;
}

QString unopenedLinkNote(const QStringList &arguments)
{
    const QString first = arguments.value(0);
    const auto uri = parseUri(first);
    // A text that is no link, or a link of another scheme, needs no note. The scheme is compared
    // without regard to case.
    if (!uri || uri->scheme.compare(kLinkScheme, Qt::CaseInsensitive) != 0)
        return {};
    // A bare link brings the main window forward; any other must name one session.
    if (const auto flags = urlLinkToCmdArgs(*uri);
        flags && (flags->isEmpty() || linkRequestFromFlags(*flags)))
        return {};
    return u"The link %1 opens no session; the main window opens instead"_s.arg(linkForLog(first));
}

QString appTypeOf(WindowType subWindowKind)
{
    const SessionWindowKind *kind = sessionWindowKind(subWindowKind);
    return kind ? QLatin1StringView(kind->appType) : u"main"_s;
}

bool handedToRunningInstance(SingleInstance &instance, const QStringList &arguments)
{
    // "--cm" counts anywhere here, while decideRole wants it first: for "x --cm" both ownProcess
    // and mainWindow are true.
    const bool ownProcess = arguments.contains(u"--install"_s) || arguments.contains(u"--cm"_s);
    const bool mainWindow = decideRole(arguments).kind == LaunchRole::Kind::Main;
    return instance.start(arguments, !ownProcess, mainWindow) == SingleInstance::Start::HandedOver;
}
