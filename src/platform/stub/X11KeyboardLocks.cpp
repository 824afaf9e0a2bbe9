// The lock keys' states from the X server's keyboard indicators; all off on any other windowing
// system (the offscreen platform of tests, Wayland).

#include <QGuiApplication>

#include "platform/KeyboardLocks.h"

// NB: after the Qt headers: Xlib defines macros (Bool, Status, None) that Qt's headers use.
#include <X11/XKBlib.h>

namespace {

class X11KeyboardLocks final : public KeyboardLocks
{
public:
    LockStates current() const override
    {
        auto *x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        ::Display *display = x11 ? x11->display() : nullptr;
        if (!display)
            return {};
        return {
            named(display, "Caps Lock"), named(display, "Num Lock"), named(display, "Scroll Lock")};
    }

private:
    static bool named(::Display *display, const char *name)
    {
        int on = 0;
        const Atom atom = XInternAtom(display, name, True);
        if (atom == 0)
            return false;
        return XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    }
};

} // namespace

std::unique_ptr<KeyboardLocks> KeyboardLocks::create()
{
    return std::make_unique<X11KeyboardLocks>();
}
