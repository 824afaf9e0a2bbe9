/// A session event of the core (`session_start` streams) and the cursor image record
/// (`session_get_cursor_shape`). Immutable values with equality, hashing and text forms.
#pragma once

#include <variant>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

class EventToUI
{
public:
    /// Tag 0: the JSON text of a named session event, or "close".
    struct Event {
        QString field0;
        bool operator==(const Event &) const = default;
    };
    /// Tag 1: a new frame of this display can be read.
    struct Rgba {
        qint64 field0 = 0;
        bool operator==(const Rgba &) const = default;
    };
    /// Tag 2: the display is drawn through a GPU texture (true) or a pixel-buffer texture.
    struct Texture {
        qint64 field0 = 0;
        bool field1 = false;
        bool operator==(const Texture &) const = default;
    };
    /// Tag 3: a cursor image with its hot spot.
    struct Cursor {
        QString id;
        qint64 hotx = 0;
        qint64 hoty = 0;
        qint64 width = 0;
        qint64 height = 0;
        QByteArray colors;
        bool operator==(const Cursor &) const = default;
    };

    using Variant = std::variant<Event, Rgba, Texture, Cursor>;

    EventToUI(Event e)
        : m_value(std::move(e))
    {
    }
    EventToUI(Rgba e)
        : m_value(e)
    {
    }
    EventToUI(Texture e)
        : m_value(e)
    {
    }
    EventToUI(Cursor e)
        : m_value(std::move(e))
    {
    }

    const Variant &value() const { return m_value; }
    template <class T> const T *as() const { return std::get_if<T>(&m_value); }

    /// "EventToUI.event(field0: …)", "EventToUI.rgba(field0: …)", and so on.
    QString toString() const;

    bool operator==(const EventToUI &) const = default;

private:
    Variant m_value;
};

size_t qHash(const EventToUI &event, size_t seed = 0);

/// A cursor image the core keeps under a known id.
struct CursorShape {
    qint64 hotx = 0;
    qint64 hoty = 0;
    qint64 width = 0;
    qint64 height = 0;
    QByteArray colors;

    QString toString() const;
    bool operator==(const CursorShape &) const = default;
};

size_t qHash(const CursorShape &shape, size_t seed = 0);
