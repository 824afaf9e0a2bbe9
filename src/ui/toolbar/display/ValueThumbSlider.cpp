/*
 * Keeps the value as an integer step in QSlider and converts it to a position from 0 to 1 for
 * callers, painting and the thumb text. Left-button input is handled here: press and move go
 * through moveTo(), which snaps to a step and emits positionMoved only when the step changes.
 * Other slider actions arrive through actionTriggered and emit the same signal. setPosition() is
 * silent, so code can place the thumb without triggering handlers.
 */
#include "ValueThumbSlider.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/theme/MyTheme.h"

namespace {

constexpr double kTrackHeight = 4;
constexpr int kTextSize = 12;
constexpr int kTextWidth = 48;

} // namespace

ValueThumbSlider::ValueThumbSlider(double minimum, double maximum, int steps, QString unit,
    std::function<int(double position)> format, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_unit(std::move(unit))
    , m_format(std::move(format))
{
    // At least one step, since position() divides by the range.
    setRange(0, std::max(steps, 1));
    setSingleStep(1);
    // A page is a twentieth of the range: 130 steps give 6, and fewer than 20 steps still give 1.
    setPageStep(std::max(steps / 20, 1));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::actionTriggered, this, [this] {
        // Keyboard steps: the slider moves first, then the position is reported.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT positionMoved(position()); }, Qt::QueuedConnection);
    });
}

double ValueThumbSlider::position() const
{
    return double(value() - minimum()) / double(maximum() - minimum());
}

void ValueThumbSlider::setPosition(double position)
{
    // Blocks valueChanged as well, so listeners must use positionMoved to hear of a drag.
    const QSignalBlocker quiet(this);
    // Out-of-range positions go to the nearest end. With 130 steps, 0.5 becomes step 65.
    setValue(int(std::lround(std::clamp(position, 0.0, 1.0) * (maximum() - minimum()))));
}

QString ValueThumbSlider::thumbText() const
{
    const double p = position();
    const int shown
        = m_format ? m_format(p) : int(std::lround(m_minimum + p * (m_maximum - m_minimum)));
    return QString::number(shown) + m_unit;
}

QSize ValueThumbSlider::sizeHint() const
{
    return {200, kThumbHeight + 4};
}

QSize ValueThumbSlider::minimumSizeHint() const
{
    return {kThumbWidth * 2, kThumbHeight + 4};
}

QRectF ValueThumbSlider::track() const
{
    // The thumb's centre travels between half a thumb from either end.
    const double inset = kThumbWidth / 2.0;
    // Painting and hit-testing share this rectangle, which keeps the thumb centred under the
    // pointer. A width of 252 gives a track from 26 to 226.
    return QRectF(inset, height() / 2.0 - kTrackHeight / 2, width() - 2 * inset, kTrackHeight);
}

void ValueThumbSlider::paintEvent(QPaintEvent *)
{
    const ThemeColors &colors = MyTheme::of(this).colors;
    const QColor accent = colors.primary.isValid() ? colors.primary : QColor(0xFF2C8CFF);
    const QColor thumb = isEnabled() ? accent : colors.disabledText;
    QColor rest = accent;
    rest.setAlphaF(0.25);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF line = track();
    const double x = line.left() + position() * line.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(rest);
    painter.drawRoundedRect(line, kTrackHeight / 2, kTrackHeight / 2);
    painter.setBrush(thumb);
    painter.drawRoundedRect(QRectF(line.left(), line.top(), x - line.left(), line.height()),
        kTrackHeight / 2, kTrackHeight / 2);

    const QRectF box(
        x - kThumbWidth / 2.0, height() / 2.0 - kThumbHeight / 2.0, kThumbWidth, kThumbHeight);
    // Drawn before the thumb, which covers its middle and leaves a 2 px rim visible.
    if (hasFocus()) {
        QColor ring = accent;
        ring.setAlphaF(0.3);
        painter.setBrush(ring);
        painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), kThumbRadius + 2, kThumbRadius + 2);
    }
    painter.setBrush(thumb);
    painter.drawRoundedRect(box, kThumbRadius, kThumbRadius);

    QFont font = painter.font();
    font.setPixelSize(kTextSize);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF text(box.center().x() - kTextWidth / 2.0, box.top(), kTextWidth, box.height());
    painter.drawText(text, Qt::AlignCenter, thumbText());
}

void ValueThumbSlider::moveTo(double x)
{
    const QRectF line = track();
    // On a 200 px track starting at 26, x = 126 gives 0.5. A widget no wider than the thumb has no
    // track, so the position falls back to 0 instead of dividing by zero.
    const double p = line.width() > 0 ? (x - line.left()) / line.width() : 0;
    const int before = value();
    setPosition(p);
    // The slider's own steps reach the handler, not the raw pointer position.
    if (value() != before)
        Q_EMIT positionMoved(position());
    update();
}

void ValueThumbSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QSlider::mousePressEvent(event);
    m_dragging = true;
    // Marks the slider as down before the first move, so a positionMoved handler can already see
    // that a drag is running.
    setSliderDown(true);
    moveTo(event->position().x());
    event->accept();
}

void ValueThumbSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QSlider::mouseMoveEvent(event);
    moveTo(event->position().x());
    event->accept();
}

void ValueThumbSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QSlider::mouseReleaseEvent(event);
    // Cleared before setSliderDown(false), which emits sliderReleased, so its slots find the drag
    // finished.
    m_dragging = false;
    setSliderDown(false);
    event->accept();
}
