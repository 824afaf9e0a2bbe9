#pragma once

class FFI;
class ModelContext;

/// Switches the session to `display` in its own tab: -1 shows all the peer's displays in one
/// view. With `recordSelection` the choice is remembered and a pending restore of another
/// display is dropped; leaving the all-displays view drops the merged picture.
void openMonitorInTheSameTab(ModelContext &context, int display, FFI &ffi,
    bool recordSelection = true, bool updateCursorPos = true);
