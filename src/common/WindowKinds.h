/// The kinds of windows and what a window runs. The index order of WindowType is fixed: the
/// index travels in window arguments and between windows, and the member name forms window-frame
/// option keys.
#pragma once

#include <optional>

#include <QObject>
#include <QString>

namespace windowkinds {
Q_NAMESPACE

enum class WindowType {
    Main,
    RemoteDesktop,
    FileTransfer,
    ViewCamera,
    PortForward,
    Terminal,
    Unknown
};
Q_ENUM_NS(WindowType)

/// What a window runs; only compared by member, never stored or sent by index.
enum class DesktopType { main, cm, remote, fileTransfer, viewCamera, portForward, terminal };
Q_ENUM_NS(DesktopType)

/// How a remote view scrolls when the image is larger than the window.
enum class ScrollStyle { scrollbar, scrollauto, scrolledge };
Q_ENUM_NS(ScrollStyle)

} // namespace windowkinds

using windowkinds::DesktopType;
using windowkinds::ScrollStyle;
using windowkinds::WindowType;

/// The kind with that index; anything outside 0..5 is Unknown.
WindowType windowTypeFromIndex(qint64 index);
int windowTypeIndex(WindowType type);
/// The bare member name ("RemoteDesktop"), used where a kind travels by name.
QString windowTypeName(WindowType type);
/// The kind with that bare member name, if any.
std::optional<WindowType> windowTypeFromName(const QString &name);
/// "WindowType.RemoteDesktop".
QString toString(WindowType type);

/// "DesktopType.remote".
QString toString(DesktopType type);

/// What belongs to each kind of session window, in one place.
struct SessionWindowKind {
    WindowType type;
    DesktopType desktopType;
    const char *appType; ///< the app type the window opens the core with
    const char *openSessionMethod; ///< the call that opens a session in it; empty for terminals
    const char *waitingText; ///< what a tab shows until its session view is up
    bool showsDisplays; ///< remote desktop and camera: views of the peer's displays
};

/// The session window kinds: RemoteDesktop, FileTransfer, ViewCamera, PortForward, Terminal.
/// Nothing for Main and Unknown.
const SessionWindowKind *sessionWindowKind(WindowType type);
/// The five session window kinds, in index order.
const QList<WindowType> &sessionWindowTypes();

/// The setting's text: "scrollbar", "scrollauto", "scrolledge".
QString toString(ScrollStyle style);

namespace ScrollStyles {
/// Throws std::invalid_argument "Unknown ScrollStyle string value: '…'" for any other text.
ScrollStyle fromString(const QString &text);
} // namespace ScrollStyles
