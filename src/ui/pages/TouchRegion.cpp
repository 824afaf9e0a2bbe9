#include "TouchRegion.h"

#include <cmath>

#include <QTouchEvent>

#include "common/Clock.h"
#include "models/input/MouseInput.h"
#include "models/input/TouchGestures.h"

using namespace std::chrono_literals;

namespace {

/// A touch that moved further than this is a pan, not a tap.
constexpr double kTapSlop = 10;
constexpr std::chrono::milliseconds kLongPress = 500ms;

PointerKind kindOf(const QTouchEvent &event)
{
    const QPointingDevice *device = event.pointingDevice();
    const PointerKind kind = device ? pointerKindOf(*device) : PointerKind::touch;
    return kind == PointerKind::stylus || kind == PointerKind::invertedStylus ? kind
                                                                              : PointerKind::touch;
}

} // namespace

TouchRegion::TouchRegion(Clock &clock, FFI &ffi, bool isCamera, QObject *parent)
    : QObject(parent)
    , m_gestures(new TouchGestures(ffi, isCamera, this))
    , m_longPress(new Timer(clock, this))
{
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPress);
    connect(m_longPress, &Timer::timeout, this, &TouchRegion::onLongPressTimeout);
}

QPointF TouchRegion::centre(const QTouchEvent &event)
{
    QPointF sum;
    for (const QEventPoint &point : event.points())
        sum += point.position();
    return event.points().isEmpty() ? sum : sum / double(event.points().size());
}

double TouchRegion::spread(const QTouchEvent &event)
{
    if (event.points().size() < 2)
        return 0;
    return QLineF(event.points().at(0).position(), event.points().at(1).position()).length();
}

void TouchRegion::onLongPressTimeout()
{
    if (m_gesture != Gesture::tap)
        return;
    m_gesture = Gesture::longPress;
    (void)m_gestures->onLongPress();
}

bool TouchRegion::handle(QTouchEvent &event)
{
    const int points = int(event.points().size());
    const QPointF at = centre(event);
    switch (event.type()) {
    case QEvent::TouchBegin:
        m_maxPoints = points;
        m_start = m_last = at;
        m_gesture = Gesture::tap;
        m_gestures->onTapDown(kindOf(event), at);
        m_gestures->onLongPressDown(kindOf(event), at);
        m_longPress->start();
        return true;
    case QEvent::TouchUpdate:
        if (points > m_maxPoints) {
            m_maxPoints = points;
            m_longPress->stop();
            if (points == 2) {
                m_gestures->onDoubleFinerTapDown(kindOf(event), at);
                m_gestures->onTwoFingerScaleStart();
                m_startSpread = spread(event);
                m_gesture = Gesture::pinch;
            } else if (points >= 3) {
                m_gesture = Gesture::threeFingers;
            }
        }
        if (m_gesture == Gesture::tap && QLineF(at, m_start).length() > kTapSlop) {
            m_longPress->stop();
            m_gesture = Gesture::pan;
            (void)m_gestures->onOneFingerPanStart(kindOf(event), m_start);
        }
        if (m_gesture == Gesture::pan)
            (void)m_gestures->onOneFingerPanUpdate(at - m_last, at);
        else if (m_gesture == Gesture::longPress)
            (void)m_gestures->onLongPressMoveUpdate(at);
        else if (m_gesture == Gesture::pinch && m_startSpread > 0 && points >= 2)
            m_gestures->onTwoFingerScaleUpdate(spread(event) / m_startSpread);
        else if (m_gesture == Gesture::threeFingers)
            m_gestures->onThreeFingerVerticalDragUpdate(at.y() - m_last.y());
        m_last = at;
        return true;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        m_longPress->stop();
        const bool cancelled = event.type() == QEvent::TouchCancel;
        switch (m_gesture) {
        case Gesture::tap:
            if (!cancelled)
                (void)m_gestures->onTapUp(at);
            break;
        case Gesture::longPress:
            (void)m_gestures->onLongPressUp();
            break;
        case Gesture::pan:
            if (cancelled)
                m_gestures->onOneFingerPanCancel();
            else
                (void)m_gestures->onOneFingerPanEnd();
            break;
        case Gesture::pinch:
            // Two fingers that hardly spread apart were a two-finger tap.
            if (!cancelled && std::abs(spread(event) - m_startSpread) < kTapSlop)
                (void)m_gestures->onDoubleFinerTap(kindOf(event));
            else
                (void)m_gestures->onTwoFingerScaleEnd();
            break;
        default:
            break;
        }
        m_gesture = Gesture::none;
        return true;
    }
    default:
        return false;
    }
}
