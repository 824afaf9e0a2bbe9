/// The touch layer of a session's image: the touch points Qt reports go through the session's
/// one set of gesture recognizers (tap, double tap, long press, hold drag, two-finger tap and
/// the finger-count gesture in their arena), which hand what they recognise to the session's
/// touch gestures. Owned by the image view; GUI thread.
#pragma once

#include <QObject>

class Clock;
class FFI;
class QTouchEvent;
class TouchGestures;
class TouchRecognizerSet;

class TouchRegion : public QObject
{
    Q_OBJECT

public:
    TouchRegion(Clock &clock, FFI &ffi, QObject *parent);

    /// A touch event of the image (positions local to it); true when it was taken.
    bool handle(QTouchEvent &event);

private:
    /// The recognizers for the session and peer as they are now known (a camera session sends
    /// no pointer messages; an Android peer scrolls with two fingers itself: no three-finger
    /// drag); made at the first touch, once the session started, and anew when the peer's
    /// platform changed between touches.
    TouchRecognizerSet &recognizers();

    Clock &m_clock;
    FFI &m_ffi;
    TouchGestures *m_gestures = nullptr;
    TouchRecognizerSet *m_recognizers = nullptr;
    bool m_androidPeer = false;
    int m_pointsDown = 0;
};
