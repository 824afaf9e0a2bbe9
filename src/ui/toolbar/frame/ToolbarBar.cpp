/*
 * Lays the toolbar's items in a line inside a border and lets them scroll when the bar is too
 * short. The bar paints the border, a clip widget fills the inside, and a content widget sized by
 * its layout slides within the clip. When items change size, an event filter on the content
 * corrects the scroll offset and emits contentResized(), so that the owner can give the bar a new
 * size. scrollTo() does all the sliding and keeps the offset in range.
 */
#include "ToolbarBar.h"

#include <algorithm>

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "ui/toolbar/frame/FrameTheme.h"

using namespace Qt::StringLiterals;

namespace {

// Serves as pen width, clip inset and size hint margin alike, so the items never cover the line.
constexpr int kBorder = 1;

} // namespace

ToolbarBar::ToolbarBar(QWidget *parent)
    : QWidget(parent)
    , m_clip(new QWidget(this))
    , m_content(new QWidget(m_clip))
    , m_contentLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_content))
{
    setObjectName(u"toolbarBar"_s);
    m_contentLayout->setSpacing(0);
    // The content always takes its layout's full size, even in a shorter bar; what sticks out is
    // what can be scrolled.
    m_contentLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_content->installEventFilter(this);
    relayout();
}

bool ToolbarBar::eventFilter(QObject *watched, QEvent *event)
{
    // Items show and hide themselves as the session changes: the bar follows their size.
    if (watched == m_content && event->type() == QEvent::Resize) {
        updateGeometry();
        scrollTo(m_offset);
        Q_EMIT contentResized();
    }
    return QWidget::eventFilter(watched, event);
}

void ToolbarBar::setHorizontal(bool horizontal)
{
    if (horizontal == m_horizontal)
        return;
    m_horizontal = horizontal;
    relayout();
}

void ToolbarBar::setItems(const QList<QWidget *> &items)
{
    // A widget that is also in the new list is kept.
    for (QWidget *old : std::as_const(m_items)) {
        if (!items.contains(old))
            delete old;
    }
    m_items = items;
    // This frees only the layout's entries; the widgets belong to the content widget.
    while (m_contentLayout->count() > 0)
        delete m_contentLayout->takeAt(0);
    for (QWidget *item : items) {
        item->setParent(m_content);
        m_contentLayout->addWidget(item, 0, Qt::AlignCenter);
        // An item that hid itself (nothing to offer for this peer) stays hidden.
        const bool hiddenByItself = item->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && item->testAttribute(Qt::WA_WState_Hidden);
        if (!hiddenByItself)
            item->show();
    }
    relayout();
}

void ToolbarBar::relayout()
{
    m_contentLayout->setDirection(m_horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int gap = frametheme::kBarGap;
    // A row gets margins of 4, 0, 4, 0 and a column 0, 4, 0, 4, so the gap is only at the ends.
    m_contentLayout->setContentsMargins(m_horizontal ? gap : 0, m_horizontal ? 0 : gap,
        m_horizontal ? gap : 0, m_horizontal ? 0 : gap);
    m_contentLayout->activate();
    m_content->adjustSize();
    updateGeometry();
    adjustSize();
    scrollTo(m_offset);
}

void ToolbarBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_clip->setGeometry(rect().marginsRemoved({kBorder, kBorder, kBorder, kBorder}));
    scrollTo(m_offset);
}

void ToolbarBar::scrollTo(int offset)
{
    const QSize inside = m_clip->size();
    const QSize content = m_content->size();
    const int room
        = m_horizontal ? content.width() - inside.width() : content.height() - inside.height();
    // Content of 500 px in a clip of 300 px can scroll from 0 to 200. When everything fits the
    // room is negative or 0, and the offset goes back to 0.
    m_offset = std::clamp(offset, 0, std::max(room, 0));
    m_content->move(m_horizontal ? -m_offset : 0, m_horizontal ? 0 : -m_offset);
}

QSize ToolbarBar::sizeHint() const
{
    return m_content->sizeHint().grownBy({kBorder, kBorder, kBorder, kBorder});
}

QSize ToolbarBar::minimumSizeHint() const
{
    // Along its direction the bar may shrink and scroll; across it keeps its thickness.
    const QSize full = sizeHint();
    return m_horizontal ? QSize(0, full.height()) : QSize(full.width(), 0);
}

void ToolbarBar::wheelEvent(QWheelEvent *event)
{
    // A bar too long for the page scrolls along itself, a row also with the ordinary wheel.
    const QPoint delta = event->angleDelta();
    // A usual wheel notch of 120 moves the items by 60 px, and turning the wheel up leads back to
    // the first item.
    const int step = delta.y() != 0 ? delta.y() : delta.x();
    scrollTo(m_offset - step / 2);
    event->accept();
}

void ToolbarBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1 px line on whole pixels inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, frametheme::kBarRadius, frametheme::kBarRadius);
    painter.fillPath(outline, frametheme::background(this));
    painter.setPen(QPen(toolbartheme::borderColor(this), kBorder));
    painter.drawPath(outline);
}
