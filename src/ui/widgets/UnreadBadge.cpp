#include "UnreadBadge.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QtMath>

#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kChatIconSize = 24;

} // namespace

UnreadBadge::UnreadBadge(QWidget *parent, qreal size, qreal fontSize)
    : QWidget(parent)
    , m_size(size)
    , m_fontSize(fontSize)
{
    const int side = qCeil(size);
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void UnreadBadge::setCount(int count)
{
    m_count = count;
    setVisible(count >= 1);
    update();
}

QSize UnreadBadge::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void UnreadBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kColor));
    const QRectF circle(0, 0, m_size, m_size);
    painter.drawEllipse(circle);
    QFont font = this->font();
    font.setPixelSize(qMax(1, qRound(m_fontSize)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, QString::number(m_count));
}

UnreadBadge *UnreadBadge::pinTopRight(QWidget *icon)
{
    auto *badge = new UnreadBadge(icon, 12, 8);
    icon->installEventFilter(badge);
    badge->followCorner();
    return badge;
}

bool UnreadBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        followCorner();
    return QWidget::eventFilter(watched, event);
}

void UnreadBadge::followCorner()
{
    if (auto *icon = parentWidget()) {
        move(icon->width() - width(), 0);
        raise();
    }
}

QWidget *unreadTopRightBuilder(UnreadBadge *&badge, QWidget *icon, QWidget *parent)
{
    if (!icon) {
        auto *chat = new QLabel(parent);
        chat->setFixedSize(kChatIconSize, kChatIconSize);
        chat->setPixmap(svgPixmap(
            u":/velthar/chat.svg"_s, chat->size(), std::nullopt, chat->devicePixelRatioF()));
        icon = chat;
    } else if (parent) {
        icon->setParent(parent);
    }
    badge = UnreadBadge::pinTopRight(icon);
    return icon;
}
