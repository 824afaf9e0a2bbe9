/// The remote tab menu's "Insert Ctrl + Alt + Del" and "Insert Lock" entries. The menu closes
/// first (a menu hides before its entry fires), then the core request goes out without being
/// awaited, then the tab menu's own dismiss function runs. GUI thread.
#pragma once

#include <functional>

class FFI;
class QAction;
class QObject;

namespace RemoteMenuEntry {

QAction *insertCtrlAltDel(FFI &ffi, std::function<void()> dismiss, QObject *parent);
QAction *insertLock(FFI &ffi, std::function<void()> dismiss, QObject *parent);

} // namespace RemoteMenuEntry
