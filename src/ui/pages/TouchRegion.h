/// The touch layer of a session's image: recognises, from the touch points Qt reports, taps,
/// long presses, two-finger taps, one-finger pans, two-finger pinches and three-finger vertical
/// drags, and hands them to the session's touch gestures. Simple recognisers: a tap is a touch
/// that neither moved far nor lasted 500 ms. Owned by the image view; GUI thread.
#pragma once

#include <QObject>
#include <QPointF>

class Clock;
class FFI;
class QTouchEvent;
class Timer;
class TouchGestures;

class TouchRegion : public QObject
{
    Q_OBJECT

public:
    TouchRegion(Clock &clock, FFI &ffi, bool isCamera, QObject *parent);

    /// A touch event of the image (positions local to it); true when it was taken.
    bool handle(QTouchEvent &event);

private:
    enum class Gesture { none, tap, longPress, pan, pinch, threeFingers };

    void onLongPressTimeout();
    static double spread(const QTouchEvent &event);
    static QPointF centre(const QTouchEvent &event);

    TouchGestures *m_gestures;
    Timer *m_longPress;
    Gesture m_gesture = Gesture::none;
    int m_maxPoints = 0;
    QPointF m_start;
    QPointF m_last;
    double m_startSpread = 0;
};
