#include "WindowKinds.h"

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<const char *, 7> kWindowTypeNames = {
    "Main", "RemoteDesktop", "FileTransfer", "ViewCamera", "PortForward", "Terminal", "Unknown"};
constexpr std::array<const char *, 7> kDesktopTypeNames = {
    "main", "cm", "remote", "fileTransfer", "viewCamera", "portForward", "terminal"};
constexpr std::array<const char *, 3> kScrollStyleNames = {"scrollbar", "scrollauto", "scrolledge"};

constexpr std::array<SessionWindowKind, 5> kSessionWindowKinds = {{
    {WindowType::RemoteDesktop, DesktopType::remote, "remote", "new_remote_desktop", "Connecting to", true},
    {WindowType::FileTransfer, DesktopType::fileTransfer, "file transfer", "new_file_transfer",
     "Preparing the file transfer with", false},
    {WindowType::ViewCamera, DesktopType::viewCamera, "view camera", "new_view_camera",
     "Opening the camera of", true},
    {WindowType::PortForward, DesktopType::portForward, "port forward", "new_port_forward",
     "Forwarding ports to", false},
    {WindowType::Terminal, DesktopType::terminal, "terminal", "", "Opening a terminal on", false},
}};

} // namespace

const SessionWindowKind *sessionWindowKind(WindowType type)
{
    for (const SessionWindowKind &kind : kSessionWindowKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

WindowType windowTypeFromIndex(qint64 index)
{
    if (index < 0 || index >= qint64(WindowType::Unknown))
        return WindowType::Unknown;
    return WindowType(index);
}

int windowTypeIndex(WindowType type)
{
    return int(type);
}

QString windowTypeName(WindowType type)
{
    return QLatin1StringView(kWindowTypeNames[std::size_t(type)]);
}

std::optional<WindowType> windowTypeFromName(const QString &name)
{
    for (std::size_t i = 0; i < kWindowTypeNames.size(); ++i) {
        if (name == QLatin1StringView(kWindowTypeNames[i]))
            return WindowType(i);
    }
    return std::nullopt;
}

QString toString(WindowType type)
{
    return u"WindowType."_s + windowTypeName(type);
}

QString toString(DesktopType type)
{
    return u"DesktopType."_s + QLatin1StringView(kDesktopTypeNames[std::size_t(type)]);
}

QString toString(ScrollStyle style)
{
    return QLatin1StringView(kScrollStyleNames[std::size_t(style)]);
}

ScrollStyle ScrollStyles::fromString(const QString &text)
{
    for (std::size_t i = 0; i < kScrollStyleNames.size(); ++i) {
        if (text == QLatin1StringView(kScrollStyleNames[i]))
            return ScrollStyle(i);
    }
    const QString message = u"Unknown ScrollStyle string value: '"_s + text + u"'"_s;
    throw std::invalid_argument(message.toStdString());
}
