/*
 * Paints a compact button by hand while a MonitorCycle supplies the label, the tooltip and the
 * action behind a press. Changes in the cycle lead to refresh(), which decides whether the button
 * is present and rebuilds its icon. Pointer events only flip m_hovered and ask for a repaint, so
 * all drawing stays in paintEvent().
 */
#include "MinimizedMonitorSwitchButton.h"

#include <QPainter>

#include "models/session/FFI.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"
#include "ui/toolbar/ItemPresence.h"
#include "ui/toolbar/LabelledIcon.h"
#include "ui/toolbar/MonitorCycle.h"
#include "ui/toolbar/ToolbarTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kHandleIconSide = 20;
constexpr int kHandleLabelSize = 9;
constexpr double kHandleLabelLift = 1.5;
constexpr double kHoverOpacity = 0.15;
constexpr double kRadius = 4;

} // namespace

MinimizedMonitorSwitchButton::MinimizedMonitorSwitchButton(
    const QString &peerId, FFI &ffi, QWidget *parent)
    : QAbstractButton(parent)
    , m_cycle(new MonitorCycle(peerId, ffi, this))
    , m_presence(new ItemPresence(*this))
{
    setObjectName(u"minimizedMonitorSwitchButton"_s);
    setCursor(Qt::PointingHandCursor);
    setToolTipDuration(-1);
    setIconSize(QSize(kHandleIconSide, kHandleIconSide));
    connect(this, &QAbstractButton::clicked, m_cycle, &MonitorCycle::next);
    connect(m_cycle, &MonitorCycle::changed, this, &MinimizedMonitorSwitchButton::refresh);
    refresh();
}

QSize MinimizedMonitorSwitchButton::sizeHint() const
{
    // The button is exactly as large as its icon, so the hover background adds no margin of its
    // own.
    return iconSize();
}

void MinimizedMonitorSwitchButton::refresh()
{
    FFI *ffi = m_cycle->ffi();
    bool allowed = false;
    if (ffi) {
        AppOptions &options = ffi->context().options();
        // Both options must be on: the handle's own option has no effect while the toolbar's is
        // off.
        allowed = options.mainGetLocalBoolOptionSync(
                      QLatin1StringView(MonitorCycle::kAllowMainToolbarOption))
            && options.mainGetLocalBoolOptionSync(
                QLatin1StringView(MonitorCycle::kAllowMinToolbarOption));
    }
    m_presence->setPresent(allowed && m_cycle->total() > 1 && m_cycle->switchAllowed());
    setIcon(labelledIcon(u":/velthar/toolbar/display_switcher.svg"_s,
        QSize(kHandleIconSide, kHandleIconSide), toolbartheme::kActiveColor,
        {m_cycle->label(), Qt::white, kHandleLabelSize, kHandleLabelLift}));
    setToolTip(m_cycle->tooltip());
    update();
}

void MinimizedMonitorSwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background takes the active colour at 15% opacity, and is drawn first so that the icon
    // lies on top.
    if (m_hovered) {
        QColor hover = toolbartheme::kActiveColor;
        hover.setAlphaF(kHoverOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    const QRect iconRect(QPoint(0, 0), iconSize());
    // Centres the icon when a layout makes the button larger than its hint. In a 28 by 28 button
    // the centres are (13, 13) and (9, 9), so the 20-pixel icon moves by (4, 4) and keeps 4 pixels
    // on each side.
    icon().paint(&painter, iconRect.translated(rect().center() - iconRect.center()));
}

void MinimizedMonitorSwitchButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MinimizedMonitorSwitchButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
