/*
 * Puts a fixed caption for the window kind before the application name.
 */
#include "WindowNames.h"

using namespace Qt::StringLiterals;

QString windowName(std::optional<WindowType> kind, const QString &appName)
{
    // An absent kind counts as Unknown, so it ends at the bare name too.
    switch (kind.value_or(WindowType::Unknown)) {
    case WindowType::FileTransfer:
        return u"File Transfer - "_s + appName;
    case WindowType::ViewCamera:
        return u"View Camera - "_s + appName;
    case WindowType::PortForward:
        return u"Port Forward - "_s + appName;
    case WindowType::RemoteDesktop:
        return u"Remote Desktop - "_s + appName;
    case WindowType::Main:
    case WindowType::Terminal:
    case WindowType::Unknown:
        break;
    }
    return appName;
}
