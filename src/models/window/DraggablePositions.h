/// The remembered top-left corners of the overlays a user drags over a session page (the chat
/// window, the mobile action bar, the keyboard bar), kept in UI options as "x,y" and written
/// 500 ms after the last move. One set per window, loaded when a session window starts; GUI
/// thread.
#pragma once

#include <chrono>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

class ModelContext;
class Timer;

class DraggableKeyPosition : public QObject
{
    Q_OBJECT

public:
    static constexpr QPointF kUnset {-999999, -999999};
    static constexpr std::chrono::milliseconds kStoreDelay {500};
    /// Kept free below an overlay that `tryAdjust` moves back inside the window.
    static constexpr double kBottomMargin = 28;

    DraggableKeyPosition(ModelContext &context, QString key, QObject *parent = nullptr);

    const QString &key() const { return m_key; }
    QPointF position() const { return m_position; }
    bool isInvalid() const { return m_position == kUnset; }

    /// Reads the stored position (unset when there is none or it is not two numbers) and from
    /// then on stores each change, 500 ms after the last of a burst.
    void load();
    void update(QPointF position);
    /// Moves a box of `width × scale` by `height × scale` at the position back inside a window
    /// of `window` size, keeping kBottomMargin free at the bottom and never going negative.
    void tryAdjust(double width, double height, double scale, QSizeF window);

    /// "x,y", each the shortest decimal that reads back the same, a whole number with ".0".
    static QString format(QPointF position);
    /// The point of a stored text; none for an empty text, one without exactly one ",", or one
    /// whose parts are not both numbers (logged).
    static std::optional<QPointF> parse(const QString &text);
    /// Where a box of `box` size at `from` lands after a drag by `delta` in a window of
    /// `window` size: never past the right or bottom edge, never left of or above 0.
    static QPointF dragged(QPointF from, QPointF delta, QSizeF box, QSizeF window);

Q_SIGNALS:
    void positionChanged(QPointF position);

private:
    void store();

    ModelContext &m_context;
    const QString m_key;
    QPointF m_position = kUnset;
    Timer *m_storeTimer = nullptr; // child, once loaded
};

/// The window's set of remembered positions.
class DraggablePositions : public QObject
{
    Q_OBJECT

public:
    explicit DraggablePositions(ModelContext &context, QObject *parent = nullptr);

    DraggableKeyPosition &chat() { return *m_chat; }
    DraggableKeyPosition &mobileActions() { return *m_mobileActions; }
    /// Loaded and stored like the others; no overlay uses it yet.
    DraggableKeyPosition &keyboardBar() { return *m_keyboardBar; }

    void load();

private:
    DraggableKeyPosition *m_chat; // child
    DraggableKeyPosition *m_mobileActions; // child
    DraggableKeyPosition *m_keyboardBar; // child
};
