#include "ToolbarBar.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/toolbar/frame/FrameTheme.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBorder = 1;

} // namespace

ToolbarBar::ToolbarBar(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_contentLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_content))
{
    setObjectName(u"toolbarBar"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    outer->setSpacing(0);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
    m_scroll->viewport()->installEventFilter(this);
    m_content->setAutoFillBackground(false);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_contentLayout->setSpacing(0);
    m_scroll->setWidget(m_content);
    relayout();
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
    for (QWidget *old : std::as_const(m_items)) {
        if (!items.contains(old))
            delete old;
    }
    m_items = items;
    while (m_contentLayout->count() > 0)
        delete m_contentLayout->takeAt(0);
    for (QWidget *item : items) {
        item->setParent(m_content);
        m_contentLayout->addWidget(item, 0, Qt::AlignCenter);
        item->show();
    }
    relayout();
}

void ToolbarBar::relayout()
{
    m_contentLayout->setDirection(m_horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int gap = frametheme::kBarGap;
    m_contentLayout->setContentsMargins(m_horizontal ? gap : 0, m_horizontal ? 0 : gap,
        m_horizontal ? gap : 0, m_horizontal ? 0 : gap);
    m_contentLayout->activate();
    m_content->adjustSize();
    updateGeometry();
    adjustSize();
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

bool ToolbarBar::eventFilter(QObject *watched, QEvent *event)
{
    // A row scrolls sideways with the ordinary wheel.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel && m_horizontal) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        bar->setValue(bar->value() - step / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ToolbarBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, frametheme::kBarRadius, frametheme::kBarRadius);
    painter.fillPath(outline, frametheme::background(this));
    painter.setPen(QPen(frametheme::border(this), kBorder));
    painter.drawPath(outline);
}
