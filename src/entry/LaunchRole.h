/// Which role a window plays, decided from its command line.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "common/WindowKinds.h"

class SingleInstance;

struct LaunchRole {
    enum class Kind { Main, SubWindow, ConnectionManager, Installer };

    Kind kind = Kind::Main;
    /// Sub-windows: the window id, the kind named by "type" (Unknown when absent or out of
    /// range) and the window arguments with "windowId" added.
    int windowId = -1;
    WindowType windowType = WindowType::Unknown;
    QJsonObject arguments;
    /// Sub-windows: why these arguments make no session window (a window id or argument text
    /// that does not parse, a type that names no session kind); empty when they make one.
    QString problem;
};

/// "multi_window", an id and a JSON text first: a session sub-window; else "--cm" first: the
/// connection manager; else "--install" anywhere: the installer; else the main window.
/// A window id or argument text that does not parse leaves the sub-window without a view.
LaunchRole decideRole(const QStringList &arguments);

/// A log line for a command line that starts with a link opening no session (the main window
/// opens instead); empty for any other command line.
QString unopenedLinkNote(const QStringList &arguments);

/// The app type each role opens the core with.
QString appTypeOf(WindowType subWindowKind);

/// Hands this start over to a running main window, unless it asks for a process of its own
/// ("--install" or "--cm" anywhere); a main window that does not hand over becomes the running
/// one. True when the start was handed over: the process then ends.
bool handedToRunningInstance(SingleInstance &instance, const QStringList &arguments);
