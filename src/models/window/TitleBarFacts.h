/// What a window's own title bar asks the core: which connections this build takes, and the
/// system's double-click time. Read when asked; the answers are the core's.
#pragma once

class PlatformFFI;

namespace titlebar {

/// A build that only takes incoming connections (its main window is the small home card).
bool isIncomingOnly(PlatformFFI &ffi);
/// The longest pause, in milliseconds, between the two clicks of a double click.
int doubleClickTime(PlatformFFI &ffi);

} // namespace titlebar
