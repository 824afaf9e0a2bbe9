/*
 * Gives session events and cursor images their text forms and hashes. The EventToUI functions hand
 * the held variant to a Visitor with one overload per alternative, so both visitors need a new
 * overload when an alternative is added. The hashes use the same fields that the defaulted
 * comparisons look at, so equal values hash alike under the same seed.
 */
#include "EventToUI.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString bytesText(const QByteArray &bytes)
{
    QStringList parts;
    parts.reserve(bytes.size());
    // char may be signed, so the cast makes byte 0xFF print as 255, not -1. The bytes 0x00 and
    // 0xFF give "[0, 255]", and no bytes give "[]".
    for (char byte : bytes)
        parts.append(QString::number(quint8(byte)));
    return u"["_s + parts.join(u", "_s) + u"]"_s;
}

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

QString EventToUI::toString() const
{
    struct Visitor {
        QString operator()(const Event &e) const
        {
            // The text goes in without quotes or escapes, so the result can't be parsed back
            // reliably.
            return u"EventToUI.event(field0: "_s + e.field0 + u")"_s;
        }
        QString operator()(const Rgba &e) const
        {
            return u"EventToUI.rgba(field0: "_s + QString::number(e.field0) + u")"_s;
        }
        QString operator()(const Texture &e) const
        {
            return u"EventToUI.texture(field0: "_s + QString::number(e.field0) + u", field1: "_s
                + boolText(e.field1) + u")"_s;
        }
        QString operator()(const Cursor &e) const
        {
            return u"EventToUI.cursor(id: "_s + e.id + u", hotx: "_s + QString::number(e.hotx)
                + u", hoty: "_s + QString::number(e.hoty) + u", width: "_s
                + QString::number(e.width) + u", height: "_s + QString::number(e.height)
                + u", colors: "_s + bytesText(e.colors) + u")"_s;
        }
    };
    return std::visit(Visitor {}, m_value);
}

size_t qHash(const EventToUI &event, size_t seed)
{
    struct Visitor {
        size_t seed;
        // The numbers 0 to 3 tell the alternatives apart when their fields look alike.
        size_t operator()(const EventToUI::Event &e) const { return qHashMulti(seed, 0, e.field0); }
        size_t operator()(const EventToUI::Rgba &e) const { return qHashMulti(seed, 1, e.field0); }
        size_t operator()(const EventToUI::Texture &e) const
        {
            return qHashMulti(seed, 2, e.field0, e.field1);
        }
        size_t operator()(const EventToUI::Cursor &e) const
        {
            return qHashMulti(seed, 3, e.id, e.hotx, e.hoty, e.width, e.height, e.colors);
        }
    };
    return std::visit(Visitor {seed}, event.value());
}

QString CursorShape::toString() const
{
    return u"CursorShape(hotx: "_s + QString::number(hotx) + u", hoty: "_s + QString::number(hoty)
        + u", width: "_s + QString::number(width) + u", height: "_s + QString::number(height)
        + u", colors: "_s + bytesText(colors) + u")"_s;
}

size_t qHash(const CursorShape &shape, size_t seed)
{
    return qHashMulti(seed, shape.hotx, shape.hoty, shape.width, shape.height, shape.colors);
}
