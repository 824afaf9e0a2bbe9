/// An entry of a session toolbar submenu: choosing it first re-sends the last local pointer
/// position to the peer (the pointer left the image for the menu), then runs its action.
/// Without an action the entry is disabled. GUI thread.
#pragma once

#include <functional>

class FFI;
class QAction;
class QString;

/// The entry with the translated `label`; the menu that shows it takes it over.
QAction *toolbarMenuEntry(FFI &ffi, const QString &label, std::function<void()> action);
