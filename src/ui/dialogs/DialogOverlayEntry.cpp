/*
 * Covers the overlay with a painted veil and keeps one dialog centred on it. An overlay resize,
 * seen through an event filter, changes this widget's geometry, and its resizeEvent places the
 * dialog again; a layout request from the dialog places it directly. The pointer handlers accept
 * their events so that these go no further, and a press and its release together decide whether
 * maskClicked is emitted.
 */
#include "DialogOverlayEntry.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/theme/MyTheme.h"

DialogOverlayEntry::DialogOverlayEntry(QWidget *overlay)
    : QWidget(overlay)
{
    setObjectName(QStringLiteral("dialogOverlayEntry"));
    setGeometry(overlay->rect());
    // A click on the veil hands the focus to the dialog (the entry's focus proxy), so its keys
    // keep working and nothing beneath gets them.
    setFocusPolicy(Qt::ClickFocus);
    overlay->installEventFilter(this);
}

void DialogOverlayEntry::setDialog(QWidget *dialog)
{
    // The pointer is set before the filter goes in, since eventFilter compares against it.
    // setParent hides a widget, so show() is needed, and it comes last, once the geometry is set.
    m_dialog = dialog;
    dialog->setParent(this);
    dialog->installEventFilter(this);
    setFocusProxy(dialog);
    placeDialog();
    dialog->show();
}

bool DialogOverlayEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == m_dialog && event->type() == QEvent::LayoutRequest)
        placeDialog();
    return QWidget::eventFilter(watched, event);
}

void DialogOverlayEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), MyTheme::of(this).dialogMask);
    if (qobject_cast<CustomAlertDialog *>(m_dialog.data()))
        paintShadow(painter, m_dialog->geometry());
}

void DialogOverlayEntry::paintShadow(QPainter &painter, const QRect &card)
{
    // A soft shadow under the card, as if it floated above the page: rings of falling
    // opacity around a rectangle moved a little down.
    constexpr int kRadius = MyTheme::kDialogCornerRadius;
    constexpr int kSpread = MyTheme::kDialogElevation;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = QRectF(card).translated(0, kSpread / 3.0);
    for (int ring = kSpread; ring > 0; --ring) {
        // The filled rings overlap, so darkness adds up towards the card. The outermost ring has
        // alpha 1; halfway in, falloff is 0.5 and the alpha is 1 + 5 * 0.25, cut to 2.
        const double falloff = 1.0 - double(ring) / kSpread;
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(1 + 5 * falloff * falloff)));
        painter.drawRoundedRect(
            base.adjusted(-ring, -ring, ring, ring), kRadius + ring, kRadius + ring);
    }
}

void DialogOverlayEntry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeDialog();
}

bool DialogOverlayEntry::onMask(const QPoint &position) const
{
    // Once the dialog is destroyed the pointer is null and the whole area counts as veil.
    return !m_dialog || !m_dialog->geometry().contains(position);
}

void DialogOverlayEntry::mousePressEvent(QMouseEvent *event)
{
    m_pressedOnMask = onMask(event->position().toPoint());
    event->accept();
}

void DialogOverlayEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a click wholly on the veil counts: a text selection dragged out of the dialog does not.
    const bool clicked = m_pressedOnMask && onMask(event->position().toPoint());
    m_pressedOnMask = false;
    event->accept();
    if (clicked && event->button() == Qt::LeftButton)
        Q_EMIT maskClicked();
}

void DialogOverlayEntry::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogOverlayEntry::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogOverlayEntry::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void DialogOverlayEntry::placeDialog()
{
    if (!m_dialog)
        return;
    const QRect free = rect().marginsRemoved({kInsetX, kInsetY, kInsetX, kInsetY});
    const QSize hint = m_dialog->sizeHint();
    const QSize least = m_dialog->minimumSizeHint();
    // std::clamp needs its lower bound not above the upper one, hence the min and max. In an
    // overlay 400 wide, 320 is free: a hint of 500 gives 320, even if the dialog's minimum is 360.
    const int width = std::clamp(
        hint.width(), std::min(least.width(), free.width()), std::max(free.width(), 1));
    // heightForWidth answers -1 when it has no height to give; the hint's height then stands in.
    int height = m_dialog->hasHeightForWidth() ? m_dialog->heightForWidth(width) : hint.height();
    if (height < 0)
        height = hint.height();
    height = std::min(height, std::max(free.height(), 1));
    m_dialog->setGeometry(QRect(QPoint(0, 0), QSize(width, height))
                              .translated(free.x() + (free.width() - width) / 2,
                                  free.y() + (free.height() - height) / 2));
}
