/*
 * Paints a small title-bar chip whose visibility follows the selected tab. Tab, selection and mode
 * signals all lead to refresh(), which works out one flag; sizeHint() turns that flag into either
 * no space or the room for icon and text, and paintEvent() draws the chip from the same size, so
 * layout and painting agree.
 */
#include "RelativeMouseModeHint.h"

#include <QPainter>
#include <QPainterPath>

#include "models/window/DesktopTabController.h"
#include "models/window/StateGlobal.h"

namespace {

constexpr QRgb kHintOrange = 0xFFFF9800;
constexpr QRgb kHintDarkOrange = 0xFFE65100;
constexpr int kHintIconSide = 14;
constexpr int kHintIconGap = 4;
constexpr int kHintPaddingX = 8;
constexpr int kHintPaddingY = 4;
constexpr int kHintRightGap = 8;
constexpr int kHintFontPixels = 11;
constexpr double kHintRadius = 4;

/// A mouse: a rounded body with its buttons' parting line.
void paintMouseIcon(QPainter &painter, const QRectF &box, const QColor &colour)
{
    // For a box of side 14 the body is 8.4 wide and 13 high; a radius of half the width makes both
    // ends semicircles.
    const QRectF body = box.adjusted(box.width() * 0.2, 0.5, -box.width() * 0.2, -0.5);
    painter.setPen(QPen(colour, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, body.width() / 2, body.width() / 2);
    painter.drawLine(QPointF(body.center().x(), body.top() + 1.5),
        QPointF(body.center().x(), body.top() + body.height() * 0.4));
}

} // namespace

RelativeMouseModeHint::RelativeMouseModeHint(
    DesktopTabController &tabs, StateGlobal &state, QString text, QWidget *parent)
    : QWidget(parent)
    , m_tabs(&tabs)
    , m_state(&state)
    , m_text(std::move(text))
{
    setObjectName(QStringLiteral("relativeMouseModeHint"));
    QFont small = font();
    small.setPixelSize(kHintFontPixels);
    setFont(small);
    // Clicks and drags go through the chip to the title bar beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&tabs, &DesktopTabController::tabsChanged, this, &RelativeMouseModeHint::refresh);
    connect(&tabs, &DesktopTabController::selectedChanged, this, &RelativeMouseModeHint::refresh);
    connect(&state, &StateGlobal::relativeMouseModesChanged, this, &RelativeMouseModeHint::refresh);
    refresh();
}

void RelativeMouseModeHint::refresh()
{
    bool shown = false;
    if (m_tabs && m_state) {
        const int index = m_tabs->selected();
        // With no tab selected, or an index past the end, the chip stays hidden.
        if (index >= 0 && index < m_tabs->length())
            shown = m_state->relativeMouseMode(m_tabs->tabs().at(index).key);
    }
    m_shown = shown;
    setVisible(shown);
    // The size hint depends on the flag just set, so the layout has to ask for it again.
    updateGeometry();
}

QSize RelativeMouseModeHint::sizeHint() const
{
    if (!m_shown)
        return {0, 0};
    const QFontMetrics metrics = fontMetrics();
    // A text 100 wide asks for 8 * 2 + 14 + 4 + 100 + 8 = 142; the last 8 is empty space to the
    // right of the chip.
    return {kHintPaddingX * 2 + kHintIconSide + kHintIconGap + metrics.horizontalAdvance(m_text)
            + kHintRightGap,
        kHintPaddingY * 2 + std::max(kHintIconSide, metrics.height())};
}

void RelativeMouseModeHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize wanted = sizeHint();
    // The half-pixel offset puts the one-pixel border on whole pixels. A wanted width of 142 gives
    // a chip from 0.5 to 133.5, centred vertically if the widget is taller than its hint.
    const QRectF chip(0.5, (height() - wanted.height()) / 2.0 + 0.5,
        wanted.width() - kHintRightGap - 1, wanted.height() - 1);
    QColor fill = QColor::fromRgba(kHintOrange);
    fill.setAlphaF(0.2);
    QColor border = QColor::fromRgba(kHintOrange);
    border.setAlphaF(0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(chip, kHintRadius, kHintRadius);
    const QColor ink = QColor::fromRgba(kHintDarkOrange);
    const QRectF icon(chip.left() + kHintPaddingX, chip.center().y() - kHintIconSide / 2.0,
        kHintIconSide, kHintIconSide);
    paintMouseIcon(painter, icon, ink);
    painter.setPen(ink);
    painter.drawText(QRectF(icon.right() + kHintIconGap, chip.top(),
                         chip.right() - icon.right() - kHintIconGap, chip.height()),
        Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
