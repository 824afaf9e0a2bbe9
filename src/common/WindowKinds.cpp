/*
 * Maps window kinds, desktop types and scroll styles to and from their names and indexes, and
 * keeps one constant table of what each session window needs. The names come from Qt's meta-object
 * data, so renaming an enum member changes the text that is written and accepted.
 */
#include "WindowKinds.h"

#include <array>
#include <stdexcept>

#include <QList>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

// A value without an enumerator has no key and gives an empty string.
template <class E> QString nameOf(E value)
{
    return QLatin1StringView(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// The match is case-sensitive: "Terminal" is found, "terminal" is not a WindowType.
template <class E> std::optional<E> fromName(const QString &name)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<E>().keyToValue(name.toLatin1().constData(), &ok);
    return ok ? std::optional<E>(E(value)) : std::nullopt;
}

// Row order matters, because sessionWindowTypes() hands the kinds out in this order.
constexpr std::array<SessionWindowKind, 5> kSessionWindowKinds = {{
    {WindowType::RemoteDesktop, DesktopType::remote, "remote", "new_remote_desktop",
        "Connecting to", true},
    {WindowType::FileTransfer, DesktopType::fileTransfer, "file transfer", "new_file_transfer",
        "Preparing the file transfer with", false},
    {WindowType::ViewCamera, DesktopType::viewCamera, "view camera", "new_view_camera",
        "Opening the camera of", true},
    {WindowType::PortForward, DesktopType::portForward, "port forward", "new_port_forward",
        "Forwarding ports to", false},
    {WindowType::Terminal, DesktopType::terminal, "terminal", "", "Opening a terminal on", false},
}};

} // namespace

// The pointer leads into the constant table, so callers never free it; they must check for null,
// the answer for Main and Unknown.
const SessionWindowKind *sessionWindowKind(WindowType type)
{
    for (const SessionWindowKind &kind : kSessionWindowKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

const QList<WindowType> &sessionWindowTypes()
{
    // Built once, on the first call; later calls share the same list.
    static const QList<WindowType> types = [] {
        QList<WindowType> list;
        for (const SessionWindowKind &kind : kSessionWindowKinds)
            list.append(kind.type);
        return list;
    }();
    return types;
}

WindowType windowTypeFromIndex(qint64 index)
{
    // The check comes before the cast: 5 gives Terminal, while 6 and -1 give Unknown.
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
    return nameOf(type);
}

std::optional<WindowType> windowTypeFromName(const QString &name)
{
    return fromName<WindowType>(name);
}

QString toString(WindowType type)
{
    return u"WindowType."_s + windowTypeName(type);
}

QString toString(DesktopType type)
{
    return u"DesktopType."_s + nameOf(type);
}

QString toString(ScrollStyle style)
{
    return nameOf(style);
}

ScrollStyle ScrollStyles::fromString(const QString &text)
{
    if (const auto style = fromName<ScrollStyle>(text))
        return *style;
    const QString message = u"Unknown ScrollStyle string value: '"_s + text + u"'"_s;
    throw std::invalid_argument(message.toStdString());
}
