/// The mouse messages a session sends the peer: the names of the pointer buttons and the forms
/// of the session's mouse channel, each a JSON object of text values whose keys keep the order
/// the peer reads them in. Plain values; any thread.
#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>

/// The pointer buttons as the peer names them; in the order of their event bits 1, 2, 4, 8, 16.
enum class MouseButton { left, right, wheel, back, forward };

/// The peer's name of `button` ("left", "right", "wheel", "back", "forward").
QString mouseButtonName(MouseButton button);
/// The name of a buttons bit set: one button's name, or the empty text for none or several.
QString mouseButtonsName(int buttons);

/// The modifier keys the session holds; each one held adds its key to a message.
struct HeldModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool command = false;
};

/// One message of the mouse channel: its keys and text values, in order.
class MouseMessage
{
public:
    MouseMessage() = default;
    MouseMessage(std::initializer_list<std::pair<QString, QString>> entries);

    /// Sets `key` (in place when present, else appended).
    MouseMessage &set(const QString &key, const QString &value);
    std::optional<QString> value(const QString &key) const;
    const QList<std::pair<QString, QString>> &entries() const { return m_entries; }
    /// Appends "ctrl", "shift", "alt", "command" with "true" for each one held, in that order.
    MouseMessage &addModifiers(const HeldModifiers &held);
    /// The compact JSON text sent to the core.
    QString text() const;

    bool operator==(const MouseMessage &) const = default;

private:
    QList<std::pair<QString, QString>> m_entries;
};

namespace mouseforms {

/// A button "down" or "up": {"type", "buttons"}.
MouseMessage button(const QString &type, MouseButton button);
/// An absolute move: {"x", "y"}, truncated toward zero.
MouseMessage absoluteMove(double x, double y);
/// A wheel event: {"type": "wheel", "x", "y"}.
MouseMessage wheel(int x, int y);
/// A wheel step: {"id", "type": "wheel", "y"}.
MouseMessage wheelStep(const QString &peerId, int y);

/// A relative move: {"type": "move_relative", "x", "y"}.
MouseMessage relativeMove(int x, int y);
/// A trackpad scroll: {"type": "trackpad", "x", "y"}.
MouseMessage trackpad(int x, int y);

} // namespace mouseforms

/// A real as the peer reads a coordinate: truncated toward zero, as a decimal integer text.
QString truncatedText(double value);
