/// The checkboxes of the session's display menu: quality monitor, mute, file copy and paste,
/// clipboard, lock after the session, displays as windows, all local displays and true colour,
/// each present only when the connection, the peer and its permissions allow it. GUI thread.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;

/// Reads the session's current values (the local screens among them) and ends by registering
/// the group's shortcut handlers. A failed core read fails the result.
QFuture<QList<TToggleMenu>> toolbarDisplayToggle(FFI &session, const QString &peerId);
