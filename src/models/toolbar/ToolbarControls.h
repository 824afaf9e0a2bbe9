/// The toolbar's "Control Actions" of one session as text entries: elevation, OS password,
/// clipboard keystrokes and the Wayland keyboard reset, opening other kinds of sessions to the
/// peer, the connection note, then the keys and requests sent to the peer (Ctrl+Alt+Del,
/// restart, lock, block input, switch sides, refresh, screenshot). Each build reads the session
/// as it stands and registers the handlers of the group's shortcut ids again. GUI thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "models/toolbar/ToolbarMenuItems.h"

class FFI;
class ModelContext;

/// The entries the session offers now, in menu order; an entry the session does not allow is
/// left out, a pending screenshot's entry is disabled. First forgets the handlers of every
/// control shortcut id, then registers those of the offered, enabled entries in the session's
/// shortcut model. `context` is the window the menu shows in (sessions of other kinds open
/// from it); `peerId` the session's peer.
QList<TTextMenu> toolbarControls(ModelContext &context, const QString &peerId, FFI &session);
