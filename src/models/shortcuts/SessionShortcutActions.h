/// The session-level keyboard-shortcut actions of a remote page: display and tab stepping,
/// keyboard modes, privacy modes, view-only, show-my-cursor, reverse wheel, relative mouse mode
/// and the window, chat, voice-call, recording and toolbar switches. The toolbar registers the
/// actions of its menu entries itself (ToolbarShortcuts). GUI thread.
#pragma once

class DesktopTabController;
class FFI;
class ToolbarState;

/// Registers the handlers in the session's ShortcutModel, replacing earlier ones. The tab
/// actions need `tabController`, the toolbar actions `toolbarState`; without it they are left
/// out. Each handler reads the session's state when it runs.
void registerSessionShortcutActions(
    FFI &session, DesktopTabController *tabController, ToolbarState *toolbarState);
