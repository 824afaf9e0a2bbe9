/// A session page's reactions to the events of its window: focus, blur, minimize, restore and
/// maximize, each optional. The page registers them once; they run for as long as it lives.
#pragma once

#include <functional>

class QObject;
class WindowManager;

struct WindowEventHandlers {
    std::function<void()> onFocus;
    std::function<void()> onBlur;
    std::function<void()> onMinimize;
    std::function<void()> onRestore;
    std::function<void()> onMaximize;
};

/// Calls the handlers on `window`'s events while `receiver` lives; nothing without a window.
void listenToWindowEvents(WindowManager *window, QObject *receiver, WindowEventHandlers handlers);
