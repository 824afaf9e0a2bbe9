/// One window's custom mouse cursors by name: a cursor model registers a shape under a key
/// once per scale, the view then asks for the QCursor of that key, and the model deletes its
/// keys when its session closes. The QCursor is made on first request, so models and tests
/// that only register need no GUI. Owned by the window's WindowCursors; one thread.
#pragma once

#include <optional>

#include <QByteArray>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QString>

class NativeCursors
{
public:
    /// Registers (or replaces) the cursor `key`: BGRA pixels of width × height, hot spot in
    /// pixels. A buffer that does not hold the pixels is refused (false).
    bool registerCursor(
        const QString &key, const QByteArray &bgra, int width, int height, QPointF hotSpot);
    void deleteCursor(const QString &key);

    bool contains(const QString &key) const { return m_cursors.contains(key); }
    qsizetype count() const { return m_cursors.size(); }
    /// The cursor `key` names, or nothing when it is not registered.
    std::optional<QCursor> cursor(const QString &key);
    /// The image registered under `key` (null when none), for tests and previews.
    QImage image(const QString &key) const;

private:
    struct Entry {
        QImage image;
        QPoint hotSpot;
        std::optional<QCursor> cursor;
    };
    QHash<QString, Entry> m_cursors;
};
