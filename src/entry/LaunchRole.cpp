#include "LaunchRole.h"

#include <QJsonDocument>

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
        if (!ok) {
            qCWarning(lcWindows).noquote() << u"Failed to parse window id '"_s + arguments.value(1) + u"'"_s;
            role.windowId = -1;
            return role;
        }
        const QString text = arguments.value(2);
        if (!text.isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
            if (document.isObject())
                role.arguments = document.object();
            else
                qCWarning(lcWindows).noquote() << "the window arguments are not a JSON object:"
                                               << redactSecrets(text);
        }
        const QJsonValue type = role.arguments.value("type"_L1);
        role.windowType = type.isDouble() ? windowTypeFromIndex(type.toInteger(-1)) : WindowType::Unknown;
        role.arguments.insert(u"windowId"_s, role.windowId);
        return role;
    }
    if (!arguments.isEmpty() && arguments.first() == "--cm"_L1)
        role.kind = LaunchRole::Kind::ConnectionManager;
    else if (arguments.contains(u"--install"_s))
        role.kind = LaunchRole::Kind::Installer;
    return role;
}

QString appTypeOf(WindowType subWindowKind)
{
    const SessionWindowKind *kind = sessionWindowKind(subWindowKind);
    return kind ? QLatin1StringView(kind->appType) : u"main"_s;
}

bool handedToRunningInstance(SingleInstance &instance, const QStringList &arguments)
{
    const bool ownProcess = arguments.contains(u"--install"_s) || arguments.contains(u"--cm"_s);
    const bool mainWindow = decideRole(arguments).kind == LaunchRole::Kind::Main;
    return instance.start(arguments, !ownProcess, mainWindow) == SingleInstance::Start::HandedOver;
}
