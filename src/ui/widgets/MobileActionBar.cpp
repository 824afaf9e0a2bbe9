/*
 * Paints and operates a floating bar of four actions without child widgets: buttonRect() gives
 * both the painting and the tap test their slots. A press records the grab point, and what follows
 * is either a tap, which runs the callback on release, or a drag, which stores a position. place()
 * turns that position, or an initial one while none is stored, into a spot inside the page; it
 * runs after a drag step, a scale change and a page resize.
 */
#include "MobileActionBar.h"

#include <algorithm>
#include <array>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/MobileActionsPlacement.h"

namespace {

constexpr QRgb kMobileBarColour = 0xFF0071FF;
constexpr double kMobileBarOpacity = 0.4;
constexpr double kMobileBarRadius = 15;
constexpr double kMobileIconSide = 24;
constexpr double kMobileDividerIndent = 10;
/// A press that moves less than this is a tap on a button, not a drag of the bar.
constexpr double kMobileDragSlop = 4;

constexpr std::array<MobileActionBar::Action, 4> kMobileActions {MobileActionBar::Action::back,
    MobileActionBar::Action::home, MobileActionBar::Action::recentApps,
    MobileActionBar::Action::hide};

void paintMobileIcon(QPainter &painter, MobileActionBar::Action action, const QRectF &box)
{
    const QPointF c = box.center();
    // Shapes are laid out on a 24-unit grid: a 36 px box gives u = 1.5, so the back arrow's tip
    // lies 8 * 1.5 = 12 px left of the centre.
    const double u = box.width() / 24;
    QPainterPath path;
    switch (action) {
    case MobileActionBar::Action::back:
        path.moveTo(c + QPointF(8 * u, 0));
        path.lineTo(c + QPointF(-8 * u, 0));
        path.moveTo(c + QPointF(-2 * u, -6 * u));
        path.lineTo(c + QPointF(-8 * u, 0));
        path.lineTo(c + QPointF(-2 * u, 6 * u));
        break;
    case MobileActionBar::Action::home:
        path.moveTo(c + QPointF(-8 * u, -1 * u));
        path.lineTo(c + QPointF(0, -8 * u));
        path.lineTo(c + QPointF(8 * u, -1 * u));
        path.moveTo(c + QPointF(-6 * u, -2 * u));
        path.lineTo(c + QPointF(-6 * u, 7 * u));
        path.lineTo(c + QPointF(6 * u, 7 * u));
        path.lineTo(c + QPointF(6 * u, -2 * u));
        break;
    case MobileActionBar::Action::recentApps:
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        for (const double dx : {-6.0, 0.0, 6.0})
            painter.drawEllipse(c + QPointF(dx * u, 0), 1.8 * u, 1.8 * u);
        return;
    case MobileActionBar::Action::hide:
        path.moveTo(c + QPointF(-6 * u, -3 * u));
        path.lineTo(c + QPointF(0, 3 * u));
        path.lineTo(c + QPointF(6 * u, -3 * u));
        break;
    }
    // The fill brush set by the caller, or the white one left by the dots, would otherwise fill
    // the path.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

} // namespace

MobileActionBar::MobileActionBar(Callback onAction, QWidget *page)
    : QWidget(page)
    , m_onAction(std::move(onAction))
{
    setObjectName(QStringLiteral("mobileActionBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    if (page)
        page->installEventFilter(this);
    setCanvasScale(1);
}

void MobileActionBar::setCanvasScale(double canvasScale)
{
    m_scale = mobileactions::barScale(canvasScale);
    // The size must be set before place(), which clamps with width() and height().
    resize(
        QSizeF(mobileactions::kBarWidth * m_scale, mobileactions::kBarHeight * m_scale).toSize());
    place();
    update();
}

// With a width of 400 each slot is 100 wide, so hide, at index 3, covers 300 to 400.
QRectF MobileActionBar::buttonRect(Action action) const
{
    // Four buttons spread evenly, the divider between recent apps and hide.
    const double slot = width() / double(kMobileActions.size());
    const auto index
        = std::find(kMobileActions.begin(), kMobileActions.end(), action) - kMobileActions.begin();
    return {slot * double(index), 0, slot, double(height())};
}

// The clamped point is not written back to m_position, so a dragged bar pushed inward by a
// shrinking page returns when the page grows.
void MobileActionBar::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    const QSizeF area(page->size());
    QPointF at = m_position.value_or(mobileactions::initialPosition(area, m_scale));
    // Kept inside the page however the page or the bar changed size.
    at.setX(std::clamp(at.x(), 0.0, std::max(0.0, area.width() - width())));
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow: a
    // page 30 px high and a bar 50 px high give 0, the top edge.
    at.setY(std::clamp(at.y(), 0.0, std::max(0.0, area.height() - height())));
    move(at.toPoint());
    raise();
}

bool MobileActionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MobileActionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(kMobileBarColour);
    fill.setAlphaF(kMobileBarOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const double radius = kMobileBarRadius * m_scale;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    for (const Action action : kMobileActions) {
        const QRectF slot = buttonRect(action);
        const double side = kMobileIconSide * m_scale;
        paintMobileIcon(painter, action,
            QRectF(slot.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    }
    const double x = buttonRect(Action::hide).left();
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(QPointF(x, kMobileDividerIndent * m_scale),
        QPointF(x, height() - kMobileDividerIndent * m_scale));
}

void MobileActionBar::mousePressEvent(QMouseEvent *event)
{
    m_grab = event->position();
    m_dragged = false;
    event->accept();
}

void MobileActionBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grab)
        return;
    const QPointF moved = event->position() - *m_grab;
    // The length is |x| + |y|: (1, 2) is 3 and still a tap, (2, 2) is 4 and starts a drag. From
    // then on shorter moves count too.
    if (!m_dragged && moved.manhattanLength() < kMobileDragSlop)
        return;
    m_dragged = true;
    // The grab point stays fixed in the bar's own coordinates, so the offset is how far the bar
    // lags behind: grabbed at x 20 with the pointer now at 35, it moves by 15, which puts 20 back
    // under the pointer.
    m_position = QPointF(pos()) + moved;
    place();
}

void MobileActionBar::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_grab && !m_dragged;
    m_grab.reset();
    if (!tap || !m_onAction)
        return;
    for (const Action action : kMobileActions) {
        // Edges count as inside, so a tap exactly between two slots goes to the left one, and the
        // return keeps it to one action.
        if (buttonRect(action).contains(event->position())) {
            m_onAction(action);
            return;
        }
    }
}
