/*
 * Builds the JSON text of mouse messages. A message is an ordered list of string pairs: the
 * mouseforms functions or set() fill it, addModifiers() adds the held keys, and text() writes it
 * out. Numbers are turned into strings before they go in, so each value in the JSON is a string.
 */
#include "MouseMessage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// The position in this list is the button's bit number: "left" at 0 stands for 1, "wheel" at 2 for
// 4. Reordering it changes both lookups below.
constexpr std::array kButtonNames {"left", "right", "wheel", "back", "forward"};

} // namespace

QString mouseButtonName(MouseButton button)
{
    return QString::fromLatin1(kButtonNames.at(std::size_t(button)));
}

QString mouseButtonsName(int buttons)
{
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        // Only an exact single bit has a name; 0 and combinations such as 3 give an empty string.
        if (buttons == (1 << i))
            return QString::fromLatin1(kButtonNames[i]);
    }
    return {};
}

MouseMessage::MouseMessage(std::initializer_list<std::pair<QString, QString>> entries)
    : m_entries(entries)
{
}

MouseMessage &MouseMessage::set(const QString &key, const QString &value)
{
    // A key already there keeps its place and gets the new value, so no key occurs twice through
    // set().
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return *this;
        }
    }
    m_entries.append({key, value});
    return *this;
}

std::optional<QString> MouseMessage::value(const QString &key) const
{
    for (const auto &entry : m_entries) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

MouseMessage &MouseMessage::addModifiers(const HeldModifiers &held)
{
    const std::pair<QString, bool> keys[] = {{u"ctrl"_s, held.ctrl}, {u"shift"_s, held.shift},
        {u"alt"_s, held.alt}, {u"command"_s, held.command}};
    // A key that is not held leaves no entry at all, rather than one saying "false".
    for (const auto &[key, on] : keys) {
        if (on)
            set(key, u"true"_s);
    }
    return *this;
}

QString MouseMessage::text() const
{
    // The ordered variant keeps the entries in insertion order; the plain json type would sort the
    // keys.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[key, value] : m_entries)
        object[key.toStdString()] = value.toStdString();
    return QString::fromStdString(object.dump());
}

QString truncatedText(double value)
{
    // Converting NaN or infinity to an integer is undefined in C++, so both become "0". Truncation
    // goes towards zero: -0.5 gives "0" and -3.7 gives "-3".
    if (!std::isfinite(value))
        return u"0"_s;
    // Far past any desktop, but still inside the integer range.
    return QString::number(static_cast<qint64>(std::clamp(std::trunc(value), -1e15, 1e15)));
}

namespace mouseforms {

MouseMessage button(const QString &type, MouseButton button)
{
    return {{u"type"_s, type}, {u"buttons"_s, mouseButtonName(button)}};
}

MouseMessage absoluteMove(double x, double y)
{
    return {{u"x"_s, truncatedText(x)}, {u"y"_s, truncatedText(y)}};
}

MouseMessage wheel(int x, int y)
{
    return {{u"type"_s, u"wheel"_s}, {u"x"_s, QString::number(x)}, {u"y"_s, QString::number(y)}};
}

MouseMessage wheelStep(const QString &peerId, int y)
{
    return {{u"id"_s, peerId}, {u"type"_s, u"wheel"_s}, {u"y"_s, QString::number(y)}};
}

MouseMessage relativeMove(int x, int y)
{
    return {{u"type"_s, u"move_relative"_s}, {u"x"_s, QString::number(x)},
        {u"y"_s, QString::number(y)}};
}

MouseMessage trackpad(int x, int y)
{
    return {{u"type"_s, u"trackpad"_s}, {u"x"_s, QString::number(x)}, {u"y"_s, QString::number(y)}};
}

} // namespace mouseforms
