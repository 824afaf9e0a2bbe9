#pragma once

#include <QFuture>

class FFI;
class ModelContext;

/// Switches the session to `display` in its own tab: -1 shows all the peer's displays in one
/// view. With `recordSelection` the choice is remembered and a pending restore of another
/// display is dropped; leaving the all-displays view drops the merged picture.
void openMonitorInTheSameTab(
    int display, FFI &ffi, bool recordSelection = true, bool updateCursorPos = true);

/// Shows `display` of the session's peer the way the user chose: in a tab or window of its own
/// when the peer can serve one window per display and the session shows displays as individual
/// windows, else in this tab (moving the remote cursor onto it only with `updateCursorPos`).
void openMonitorAsChosen(FFI &ffi, int display, bool updateCursorPos);

/// False while the peer's privacy mode is on and its implementation does not let the view
/// switch displays; true otherwise.
bool displaySwitchAllowed(FFI &ffi);

/// The session shows displays as individual windows (a choice the core keeps per session).
bool displaysAsIndividualWindows(FFI &ffi);
/// Stores that choice; finishes when the core has it.
QFuture<void> setDisplaysAsIndividualWindows(FFI &ffi, bool individual);
/// The user default "show_monitors_toolbar": the display buttons stand on the toolbar itself
/// instead of in a menu.
bool showMonitorsToolbar(ModelContext &context);
