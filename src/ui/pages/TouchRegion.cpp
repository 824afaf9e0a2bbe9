/*
 * Passes touch events to gesture recognizers that are built on the first touch, and counts the
 * fingers that are down. handle() resets the count on a new touch, and recognizers() reads it to
 * decide whether the set may be replaced.
 */
#include "TouchRegion.h"

#include <QTouchEvent>

#include "models/input/TouchGestures.h"
#include "models/input/TouchRecognizerSet.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

TouchRegion::TouchRegion(Clock &clock, FFI &ffi, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_ffi(ffi)
{
}

TouchRecognizerSet &TouchRegion::recognizers()
{
    const bool android = m_ffi.ffiModel().isPeerAndroid();
    // With a finger down the current set stays even if the peer's platform changed, because a new
    // one would lose the gesture in progress.
    if (m_recognizers && (android == m_androidPeer || m_pointsDown > 0))
        return *m_recognizers;
    if (!m_gestures)
        m_gestures = new TouchGestures(m_ffi, m_ffi.connType() == ConnType::viewCamera, this);
    delete m_recognizers;
    m_androidPeer = android;
    m_recognizers = new TouchRecognizerSet(m_clock, *m_gestures, android, this);
    return *m_recognizers;
}

bool TouchRegion::handle(QTouchEvent &event)
{
    switch (event.type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        break;
    default:
        return false;
    }
    // Comes before recognizers(), so a count left from an earlier sequence cannot hold back the
    // swap.
    if (event.type() == QEvent::TouchBegin)
        m_pointsDown = 0;
    recognizers().feed(event);
    for (const QEventPoint &point : event.points()) {
        if (point.state() == QEventPoint::State::Pressed)
            ++m_pointsDown;
        else if (point.state() == QEventPoint::State::Released)
            --m_pointsDown;
    }
    if (event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel)
        m_pointsDown = 0;
    return true;
}
