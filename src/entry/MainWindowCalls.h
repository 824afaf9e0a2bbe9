#pragma once

class WindowRuntime;

/// The main window's answers to the other windows' calls: bringing windows to the front,
/// "show"/"hide" of sub-windows, rebuilding, connecting, the screen list, moving the pointer,
/// moving tabs, opening monitors and the remote windows' coordinates.
void installMainWindowCalls(WindowRuntime &runtime);
