/*
 * Ties a window's focus, minimize and maximize signals to optional callbacks; the connections keep
 * their own copies of the handlers and end with the receiver, and a window that stops being
 * maximized calls none of them.
 */
#include "WindowEventHandlers.h"

#include "platform/WindowManager.h"

void listenToWindowEvents(WindowManager *window, QObject *receiver, WindowEventHandlers handlers)
{
    if (!window)
        return;
    auto run = [](const std::function<void()> &handler) {
        if (handler)
            handler();
    };
    QObject::connect(window, &WindowManager::focusChanged, receiver,
        [=](bool focused) { run(focused ? handlers.onFocus : handlers.onBlur); });
    QObject::connect(window, &WindowManager::minimizedChanged, receiver,
        [=](bool minimized) { run(minimized ? handlers.onMinimize : handlers.onRestore); });
    QObject::connect(window, &WindowManager::maximizedChanged, receiver, [=](bool maximized) {
        if (maximized)
            run(handlers.onMaximize);
    });
}
