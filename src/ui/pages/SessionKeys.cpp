/*
 * Turns a Qt key event into the key event a session's input model takes. The physical key is
 * looked up first from the native scan code, because the logical key is then chosen from it: Qt's
 * key code names Shift or Control without saying which side was pressed. No state is kept between
 * calls.
 */
#include "SessionKeys.h"

#include <QKeyEvent>

#include "common/ScanCodes.h"

namespace {

constexpr quint32 kRightControl = 0x700E4;
constexpr quint32 kRightShift = 0x700E5;
constexpr quint32 kRightAlt = 0x700E6;
constexpr quint32 kRightWindows = 0x700E7;

// Anything but the right-hand code counts as left, including the 0 of a scan code without a
// mapping: Qt::Key_Shift with 0x700E5 gives shiftRight, with 0 it gives shiftLeft.
KeyEvent::Logical logicalOf(int key, quint32 physical)
{
    switch (key) {
    case Qt::Key_Shift:
        return physical == kRightShift ? KeyEvent::Logical::shiftRight
                                       : KeyEvent::Logical::shiftLeft;
    case Qt::Key_Control:
        return physical == kRightControl ? KeyEvent::Logical::controlRight
                                         : KeyEvent::Logical::controlLeft;
    case Qt::Key_Alt:
        return physical == kRightAlt ? KeyEvent::Logical::altRight : KeyEvent::Logical::altLeft;
    case Qt::Key_AltGr:
        return KeyEvent::Logical::altGraph;
    case Qt::Key_Meta:
        return physical == kRightWindows ? KeyEvent::Logical::metaRight
                                         : KeyEvent::Logical::metaLeft;
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return KeyEvent::Logical::superKey;
    default:
        return KeyEvent::Logical::other;
    }
}

} // namespace

std::optional<KeyEvent> sessionKeyEvent(const QKeyEvent &event)
{
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.isAutoRepeat())
        return std::nullopt; // the peer repeats from the presses
    KeyEvent key;
    key.kind = !press          ? KeyEvent::Kind::up
        : event.isAutoRepeat() ? KeyEvent::Kind::repeat
                               : KeyEvent::Kind::down;
    key.physicalKey = scancodes::usbHidFromX11Keycode(event.nativeScanCode()).value_or(0);
    key.logicalKey = logicalOf(event.key(), key.physicalKey);
    const QString text = event.text();
    // Control characters are left out: Ctrl+C carries the text U+0003, which is not printable, so
    // the event goes out without a character.
    if (!text.isEmpty() && text.at(0).isPrint())
        key.character = text;
    key.timeStamp = std::chrono::milliseconds(event.timestamp());
    return key;
}
